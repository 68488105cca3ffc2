// "PSTYLENAME": the name of the paragraph style at the position. The paragraph level's
// name attribute: written first, applied by name through the level's ApplyStyleName,
// never through Apply.
#pragma once

#include "attributes/OvAttributes.h"

class OvPStyleNameAttr : public OvAttributes {
public:
    explicit OvPStyleNameAttr(OvStyle* owner) : OvAttributes(owner, L"PSTYLENAME") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
};
