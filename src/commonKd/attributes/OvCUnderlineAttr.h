// "CUNDERLINE": the underline, on only for the host underline setting 1.
#pragma once

#include "attributes/OvCLineAttr.h"

class OvCUnderlineAttr : public OvCLineAttr {
public:
    explicit OvCUnderlineAttr(OvStyle* owner)
        : OvCLineAttr(owner, L"CUNDERLINE", ovattr::kUnderlineMode, host::IID_ITEXTATTRUNDERLINEMODE, ovattr::kUnderline)
    {
    }
};
