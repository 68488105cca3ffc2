// "CLEADING": the leading in points, or "auto" (the host's -1).
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvCLeadingAttr : public OvRealAttr {
public:
    explicit OvCLeadingAttr(OvStyle* owner) : OvRealAttr(owner, L"CLEADING", Member{ovattr::kLeading, 1, -1.0, false}) {}
};
