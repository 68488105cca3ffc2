// "PKOPTIONS": the keep options: keep with next, lines kept at the start and at the end,
// keep all lines ("1" when the host value is not 0), where the paragraph starts (the host's
// number, over the style run), keep lines together ("1"/"0" as keep all lines). Counts apply
// as their low 16 bits.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvNumberFieldsAttr.h"

class OvPKOptionsAttr : public OvNumberFieldsAttr {
public:
    explicit OvPKOptionsAttr(OvStyle* owner)
        : OvNumberFieldsAttr(owner, L"PKOPTIONS",
                             {{ovattr::kKeepWithNext, host::IID_ITEXTATTRINT16, Form::kInteger},
                              {ovattr::kKeepFirstLines, host::IID_ITEXTATTRINT16, Form::kInteger},
                              {ovattr::kKeepLastLines, host::IID_ITEXTATTRINT16, Form::kInteger},
                              {ovattr::kKeepAllLines, host::IID_ITEXTATTRBOOLEAN, Form::kNonZeroIsOn},
                              {ovattr::kStartParagraph, host::IID_ITEXTATTRENUM0E, Form::kInteger, true},
                              {ovattr::kKeepLines, host::IID_ITEXTATTRBOOLEAN, Form::kNonZeroIsOn}})
    {
    }
};
