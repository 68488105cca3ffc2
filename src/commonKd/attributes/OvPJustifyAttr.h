// "PJUSTIFY": word, letter and glyph spacing (minimum, desired, maximum each) and the auto
// leading amount, in percent of the host's fractions (0.8 is "80"), then single-word
// justification as the host's number.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvNumberFieldsAttr.h"

class OvPJustifyAttr : public OvNumberFieldsAttr {
public:
    explicit OvPJustifyAttr(OvStyle* owner)
        : OvNumberFieldsAttr(owner, L"PJUSTIFY",
                             {{ovattr::kWordSpaceMin, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kWordSpaceDesired, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kWordSpaceMax, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kLetterSpaceMin, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kLetterSpaceDesired, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kLetterSpaceMax, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kGlyphScaleMin, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kGlyphScaleDesired, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kGlyphScaleMax, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kAutoLeading, host::IID_ITEXTATTRREALNUMBER, Form::kPercent},
                              {ovattr::kSingleWord, host::IID_ITEXTATTRALIGNJUST, Form::kInteger}})
    {
    }
};
