// "PBorderColor": the colour of the paragraph border as "#RRGGBB", written while the
// border is on and has a swatch; switching the border off is never written. Not applied.
#pragma once

#include "attributes/OvAttributes.h"

class OvPBoderColorAttr : public OvAttributes {
public:
    explicit OvPBoderColorAttr(OvStyle* owner) : OvAttributes(owner, L"PBorderColor") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
};
