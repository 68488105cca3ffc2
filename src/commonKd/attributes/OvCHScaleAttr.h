// "CHSCALE": the horizontal scale in percent, or "auto" (-9999).
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvCHScaleAttr : public OvRealAttr {
public:
    explicit OvCHScaleAttr(OvStyle* owner) : OvRealAttr(owner, L"CHSCALE", Member{ovattr::kHorizontalScale, 100, -9999.0, false, true}) {}
};
