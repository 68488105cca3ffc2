// "CSCRIPT": the position, "none", "superscript" or "subscript" (host modes 0 to 2; any other
// mode is written "none", any other text applies 0).
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvCWordAttr.h"

class OvCScriptAttr : public OvCWordAttr {
public:
    explicit OvCScriptAttr(OvStyle* owner)
        : OvCWordAttr(owner, L"CSCRIPT", ovattr::kPositionMode, host::IID_ITEXTATTRENUM0F, kWords, L"none", 0)
    {
    }

private:
    static constexpr Word kWords[] = {{L"none", 0}, {L"superscript", 1}, {L"subscript", 2}};
};
