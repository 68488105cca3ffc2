// "PALIGNBLINE": "on" when every line of the paragraph aligns to the baseline grid (host
// setting 1), else "off". Applies 1 (all lines) for "on", 0 (none) for any other text.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "attributes/OvPOnOffAttr.h"

class OvPAlignBLineAttr : public OvPOnOffAttr {
public:
    explicit OvPAlignBLineAttr(OvStyle* owner)
        : OvPOnOffAttr(owner, L"PALIGNBLINE", ovattr::kGridAlignment, [](int32_t v) { return v == 1; })
    {
    }
    bool Apply(OvAttributeListPtr list) override
    {
        if (!IsPending()) return false;
        OvAddAttr(*list, ovattr::kGridAlignment, host::IID_ITEXTATTRGRIDALIGNMENT, GetLastValue() == L"on" ? 1 : 0);
        return IsPending();
    }
};
