// "PDCCHARS": the number of drop-cap characters.
#pragma once

#include "OvAttrClassIDs.h"
#include "OvPDropCapAttr.h"

class OvPDCCharsAttr : public OvPDropCapAttr {
public:
    explicit OvPDCCharsAttr(OvStyle* owner) : OvPDropCapAttr(owner, L"PDCCHARS", ovattr::kDropCapChars) {}
};
