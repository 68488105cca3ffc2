// "PFLINDENT": the first-line indent in points.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvPFLIndentAttr : public OvRealAttr {
public:
    explicit OvPFLIndentAttr(OvStyle* owner) : OvRealAttr(owner, L"PFLINDENT", Member{ovattr::kFirstLineIndent, 1, std::nullopt, false}) {}
};
