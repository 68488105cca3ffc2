// "CSTYLENAME": the name of the character style at the position (its own name, without its
// groups). The character level's name attribute: written first, applied by name through
// the level's ApplyStyleName, never through Apply.
#pragma once

#include "attributes/OvAttributes.h"

class OvCStyleNameAttr : public OvAttributes {
public:
    explicit OvCStyleNameAttr(OvStyle* owner) : OvAttributes(owner, L"CSTYLENAME") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
};
