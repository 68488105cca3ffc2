// "PLLINDENT": the last-line indent in points.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvPLLIndentAttr : public OvRealAttr {
public:
    explicit OvPLLIndentAttr(OvStyle* owner) : OvRealAttr(owner, L"PLLINDENT", Member{ovattr::kLastLineIndent, 1, std::nullopt, false}) {}
};
