// "CHSCALE": the horizontal scale in percent, or "auto" (-9999).
#pragma once

#include "OvAttrClassIDs.h"
#include "OvRealAttr.h"

class OvCHScaleAttr : public OvRealAttr {
public:
    explicit OvCHScaleAttr(OvStyle* owner) : OvRealAttr(owner, L"CHSCALE", Member{ovattr::kHorizontalScale, 100, -9999.0, false, true}) {}
};
