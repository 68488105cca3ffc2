// "CBLSHIFT": the baseline shift, written negated and negated back on Apply.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvRealAttr.h"

class OvCBLShiftAttr : public OvRealAttr {
public:
    explicit OvCBLShiftAttr(OvStyle* owner) : OvRealAttr(owner, L"CBLSHIFT", Member{ovattr::kBaselineShift, 1, std::nullopt, true}) {}
};
