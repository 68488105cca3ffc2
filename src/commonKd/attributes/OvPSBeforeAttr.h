// "PSBEFORE": the space before the paragraph in points.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvPSBeforeAttr : public OvRealAttr {
public:
    explicit OvPSBeforeAttr(OvStyle* owner) : OvRealAttr(owner, L"PSBEFORE", Member{ovattr::kSpaceBefore, 1, std::nullopt, false}) {}
};
