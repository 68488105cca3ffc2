// "PSAFTER": the space after the paragraph in points.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvPSAfterAttr : public OvRealAttr {
public:
    explicit OvPSAfterAttr(OvStyle* owner) : OvRealAttr(owner, L"PSAFTER", Member{ovattr::kSpaceAfter, 1, std::nullopt, false}) {}
};
