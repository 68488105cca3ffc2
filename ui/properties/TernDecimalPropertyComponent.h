// The row of decimal properties (type 3): a decimal number in the "C" locale.
#pragma once

#include "TernNumberPropertyComponent.h"

class TernDecimalPropertyComponent : public TernNumberPropertyComponent {
public:
    TernDecimalPropertyComponent(const TernProperty& property, bool filterMode)
        : TernNumberPropertyComponent(property, filterMode, true)
    {
    }
};
