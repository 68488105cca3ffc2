// "CVSCALE": the vertical scale in percent, or "auto" (-9999).
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvCVScaleAttr : public OvRealAttr {
public:
    explicit OvCVScaleAttr(OvStyle* owner) : OvRealAttr(owner, L"CVSCALE", Member{ovattr::kVerticalScale, 100, -9999.0, false, true}) {}
};
