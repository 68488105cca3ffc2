// "CCAP": capitalisation, "none", "small_lowercase", "all" or "small_everything" (host modes
// 0 to 3; any other mode is written "none", any other text applies 0).
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvCWordAttr.h"

class OvCCapAttr : public OvCWordAttr {
public:
    explicit OvCCapAttr(OvStyle* owner)
        : OvCWordAttr(owner, L"CCAP", ovattr::kCapitalMode, host::IID_ITEXTATTRENUM0C, kWords, L"none", 0)
    {
    }

private:
    static constexpr Word kWords[] = {{L"none", 0}, {L"small_lowercase", 1}, {L"all", 2}, {L"small_everything", 3}};
};
