// Publications (kind 1): the styles document and short name.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyPublication : public TernObjectPropertyRows<TernItemPublication> {
public:
    TernObjectPropertyPublication();
};
