// "CSTRIKETHROUGH": the strikethrough line.
#pragma once

#include "attributes/OvCLineAttr.h"

class OvCStrikethroughAttr : public OvCLineAttr {
public:
    // The boolean interface makes the inherited Apply add the switch as a bool instead of 1 or 0.
    explicit OvCStrikethroughAttr(OvStyle* owner)
        : OvCLineAttr(owner, L"CSTRIKETHROUGH", ovattr::kStrikethrough, host::IID_ITEXTATTRBOOLEAN,
                      ovattr::kStrikethroughLine)
    {
    }
};
