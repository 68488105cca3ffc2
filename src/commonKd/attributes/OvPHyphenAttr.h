// "PHYPHEN": the hyphenation settings: mode, shortest word, letters before the last and
// after the first, hyphen limit, zone (a real), capitalized words, last word and across
// column. The last two are written inverted ("1" when the host value is not 1) and applied
// inverted back, so a round trip keeps them.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvNumberFieldsAttr.h"

class OvPHyphenAttr : public OvNumberFieldsAttr {
public:
    explicit OvPHyphenAttr(OvStyle* owner)
        : OvNumberFieldsAttr(owner, L"PHYPHEN",
                             {{ovattr::kHyphenMode, host::IID_ITEXTATTRENUM0B, Form::kInteger},
                              {ovattr::kShortestWord, host::IID_ITEXTATTRINT16, Form::kInteger},
                              {ovattr::kMinBeforeLast, host::IID_ITEXTATTRINT16, Form::kInteger},
                              {ovattr::kMinAfterFirst, host::IID_ITEXTATTRINT16, Form::kInteger},
                              {ovattr::kHyphenLimit, host::IID_ITEXTATTRINT16, Form::kInteger},
                              {ovattr::kHyphenZone, host::IID_ITEXTATTRREALNUMBER, Form::kReal},
                              {ovattr::kHyphenCaps, host::IID_ITEXTATTRBOOLEAN, Form::kOneIsOn},
                              {ovattr::kHyphenLastWord, host::IID_ITEXTATTRBOOLEAN, Form::kNotOneIsOn},
                              {ovattr::kHyphenColumn, host::IID_ITEXTATTRBOOLEAN, Form::kNotOneIsOn}})
    {
    }
};
