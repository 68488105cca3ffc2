// "CLIGATURE": ligatures "on" or "off"; only the exact text "on" applies true.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvCWordAttr.h"

class OvCLigatureAttr : public OvCWordAttr {
public:
    explicit OvCLigatureAttr(OvStyle* owner)
        : OvCWordAttr(owner, L"CLIGATURE", ovattr::kLigatures, host::IID_ITEXTATTRBOOLEAN, kWords, L"off", 0)
    {
    }

private:
    static constexpr Word kWords[] = {{L"on", 1}, {L"off", 0}};
};
