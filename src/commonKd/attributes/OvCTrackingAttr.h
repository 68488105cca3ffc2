// "CTRACKING": the tracking in 1/1000 em, or "auto" (-9999).
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvCTrackingAttr : public OvRealAttr {
public:
    explicit OvCTrackingAttr(OvStyle* owner) : OvRealAttr(owner, L"CTRACKING", Member{ovattr::kTracking, 1000, -9999.0, false, true}) {}
};
