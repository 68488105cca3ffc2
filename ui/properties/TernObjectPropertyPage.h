// Pages (kind 5): document, template, stage, folio, numbers, inks, modules and gutters,
// check-out and check-in. No filter form, search or import.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyPage : public TernObjectPropertyRows<TernItemPage> {
public:
    TernObjectPropertyPage();
};
