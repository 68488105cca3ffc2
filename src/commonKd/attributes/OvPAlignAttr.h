// "PALIGN": the paragraph alignment as a word: "left", "center", "right", "justified",
// "justified left", "justified center", "justified right" (host 0 to 6); any other host
// value is written "default", and any other text (case counts) applies 7.
#pragma once

#include "attributes/OvAttributes.h"

class OvPAlignAttr : public OvAttributes {
public:
    explicit OvPAlignAttr(OvStyle* owner) : OvAttributes(owner, L"PALIGN") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;
};
