// "PDCLINES": the number of drop-cap lines.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvPDropCapAttr.h"

class OvPDCLinesAttr : public OvPDropCapAttr {
public:
    explicit OvPDCLinesAttr(OvStyle* owner) : OvPDropCapAttr(owner, L"PDCLINES", ovattr::kDropCapLines) {}
};
