// "CNOBREAK": no break "on" or "off"; only the exact text "on" applies true.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvCWordAttr.h"

class OvCNoBreakAttr : public OvCWordAttr {
public:
    explicit OvCNoBreakAttr(OvStyle* owner)
        : OvCWordAttr(owner, L"CNOBREAK", ovattr::kNoBreak, host::IID_ITEXTATTRBOOLEAN, kWords, L"off", 0)
    {
    }

private:
    static constexpr Word kWords[] = {{L"on", 1}, {L"off", 0}};
};
