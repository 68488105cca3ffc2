// "CCOLOR": the text's colour and tint, "#RRGGBB:UID:tint" for a coloured run (the swatch's
// colour as TernSwatchToHex renders it, its UID in the written document), the tint alone
// when the colour UID is 0. The tint is "auto" for -9999, 100 outside 0 to 100, else the
// number.
//
// Apply (fields split at ":", empty ones dropped): one field that is a number or "auto" is
// the tint alone; otherwise colour, UID (the colour when missing) and tint (0 when
// missing, "auto" -9999). The swatch is the UID when it renders as the colour in the
// target document, else the first swatch of that colour, else none (the tint is added all
// the same). A UID or tint that is not a number throws std::bad_cast (the colour may then
// be in the list already).
#pragma once

#include "attributes/OvAttributes.h"

class OvCColorAttr : public OvAttributes {
public:
    explicit OvCColorAttr(OvStyle* owner) : OvAttributes(owner, L"CCOLOR") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;
};
