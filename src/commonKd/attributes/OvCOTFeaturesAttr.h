// "COTFEATURES": the OpenType features of the text, four characters per feature tag,
// concatenated ("ligasmcp"); tags that do not start with an ASCII letter or digit are left
// out. Apply reads the value's UTF-8 bytes in groups of four (as many groups as the value
// has whole fours of UTF-16 units), skips groups that do not start with a letter or digit,
// and applies at most kMaxFeatures tags, each with value 0 (the rest are dropped and
// logged). A value that cannot be converted applies an empty list.
#pragma once

#include "attributes/OvAttributes.h"

class OvCOTFeaturesAttr : public OvAttributes {
public:
    static constexpr size_t kMaxFeatures = 271;

    explicit OvCOTFeaturesAttr(OvStyle* owner) : OvAttributes(owner, L"COTFEATURES") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;
};
