// "PRINDENT": the right indent in points.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvPRIndentAttr : public OvRealAttr {
public:
    explicit OvPRIndentAttr(OvStyle* owner) : OvRealAttr(owner, L"PRINDENT", Member{ovattr::kRightIndent, 1, std::nullopt, false}) {}
};
