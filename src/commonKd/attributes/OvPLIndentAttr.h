// "PLINDENT": the left indent in points.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvPLIndentAttr : public OvRealAttr {
public:
    explicit OvPLIndentAttr(OvStyle* owner) : OvRealAttr(owner, L"PLINDENT", Member{ovattr::kLeftIndent, 1, std::nullopt, false}) {}
};
