// "CFONTSIZE": the point size.
#pragma once

#include "OvAttrClassIDs.h"
#include "OvRealAttr.h"

// Ties the shared real-number attribute to the point size, unscaled and with no "auto" value.
class OvCFontSizeAttr : public OvRealAttr {
public:
    explicit OvCFontSizeAttr(OvStyle* owner) : OvRealAttr(owner, L"CFONTSIZE", Member{ovattr::kPointSize, 1, std::nullopt, false}) {}
};
