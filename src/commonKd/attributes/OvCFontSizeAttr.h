// "CFONTSIZE": the point size.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvCFontSizeAttr : public OvRealAttr {
public:
    // Adds no behaviour of its own: OvRealAttr handles the value as this Member describes.
    explicit OvCFontSizeAttr(OvStyle* owner) : OvRealAttr(owner, L"CFONTSIZE", Member{ovattr::kPointSize, 1, std::nullopt, false}) {}
};
