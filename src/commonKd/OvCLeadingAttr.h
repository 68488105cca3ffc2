// "CLEADING": the leading in points, or "auto" (the host's -1).
#pragma once

#include "OvAttrClassIDs.h"
#include "OvRealAttr.h"

class OvCLeadingAttr : public OvRealAttr {
public:
    explicit OvCLeadingAttr(OvStyle* owner) : OvRealAttr(owner, L"CLEADING", Member{ovattr::kLeading, 1, -1.0, false}) {}
};
