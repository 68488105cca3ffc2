// "CVSCALE": the vertical scale in percent, or "auto" (-9999).
#pragma once

#include "OvAttrClassIDs.h"
#include "OvRealAttr.h"

class OvCVScaleAttr : public OvRealAttr {
public:
    explicit OvCVScaleAttr(OvStyle* owner) : OvRealAttr(owner, L"CVSCALE", Member{ovattr::kVerticalScale, 100, -9999.0, false, true}) {}
};
