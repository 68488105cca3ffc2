// Publication instances (kind 3): stage, schema, name generators, flat plan, closing,
// price, numbering and dummy layout; with observations.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyPublicationInstance : public TernObjectPropertyRows<TernItemPubInstance> {
public:
    TernObjectPropertyPublicationInstance();
};
