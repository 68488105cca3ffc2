// The row of integer properties (type 2): digits only, int32 range.
#pragma once

#include "TernNumberPropertyComponent.h"

class TernNumericPropertyComponent : public TernNumberPropertyComponent {
public:
    TernNumericPropertyComponent(const TernProperty& property, bool filterMode)
        : TernNumberPropertyComponent(property, filterMode, false)
    {
    }
};
