// "PALIGNOFL": "on" when only the first line aligns to the baseline grid, else "off".
// Written only: Apply adds nothing.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvPOnOffAttr.h"

class OvPAlignOFLAttr : public OvPOnOffAttr {
public:
    explicit OvPAlignOFLAttr(OvStyle* owner)
        : OvPOnOffAttr(owner, L"PALIGNOFL", ovattr::kGridFirstLine, [](int32_t v) { return v != 0; })
    {
    }
    bool Apply(OvAttributeListPtr) override { return IsPending(); }
};
