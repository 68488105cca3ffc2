// "PBLINE": balance ragged lines, "on" for any host setting but 0. Applies 0 for "off" and
// 2 for any other text.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "attributes/OvPOnOffAttr.h"

class OvPBLineAttr : public OvPOnOffAttr {
public:
    explicit OvPBLineAttr(OvStyle* owner)
        : OvPOnOffAttr(owner, L"PBLINE", ovattr::kBalanceLines, [](int32_t v) { return v != 0; })
    {
    }
    bool Apply(OvAttributeListPtr list) override
    {
        if (!IsPending()) return false;
        OvAddAttr(*list, ovattr::kBalanceLines, host::IID_ITEXTATTRBALANCE, GetLastValue() == L"off" ? 0 : 2);
        return IsPending();
    }
};
