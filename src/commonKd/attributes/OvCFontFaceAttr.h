// "CFONTFACE": the font family name. When the family or the face changed at a position,
// both this attribute and "CFONTSTYLE" are reset so that the two are written together.
// Apply finds the family in the document's fonts: the installed font of that family and
// face; else the font recorded under the PostScript name of the used-font list (family and
// pending face then become the substitute's); else the family by name, added to the
// document when missing (a missing font stays named).
#pragma once

#include "attributes/OvAttributes.h"

class OvCFontFaceAttr : public OvAttributes {
public:
    explicit OvCFontFaceAttr(OvStyle* owner) : OvAttributes(owner, L"CFONTFACE") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // Adds the font-family UID of the workspace's document; nothing (logged) when none is
    // found or added.
    bool Apply(OvAttributeListPtr list) override;
};
