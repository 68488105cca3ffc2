// "PDCCHARS": the number of drop-cap characters.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvPDropCapAttr.h"

class OvPDCCharsAttr : public OvPDropCapAttr {
public:
    explicit OvPDCCharsAttr(OvStyle* owner) : OvPDropCapAttr(owner, L"PDCCHARS", ovattr::kDropCapChars) {}
};
