// The custom-marker level: only the name attribute "CPI", which is written and never
// applied.
#pragma once

#include "attributes/OvNamedStyle.h"

class OvCPICharStyle : public OvNamedStyle {
public:
    explicit OvCPICharStyle(host::TextWorkspace* context);
};
