// The paragraph level: the name attribute "PSTYLENAME" and the paragraph attributes.
#pragma once

#include "attributes/OvNamedStyle.h"

class OvParaStyle : public OvNamedStyle {
public:
    explicit OvParaStyle(host::TextWorkspace* context);
};
