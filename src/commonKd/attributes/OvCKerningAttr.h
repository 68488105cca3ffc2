// "CKERNING": the kerning amount in 1/1000 em (or "auto"), ":", and the method ("optical",
// else "metrics"), e.g. "-40:metrics", "auto:optical". Apply reads the fields split at ":"
// (empty fields dropped): "auto" or a number (strict; else std::bad_cast), then "optical"
// or anything else for metrics; the value is added before the method.
#pragma once

#include "attributes/OvAttributes.h"

class OvCKerningAttr : public OvAttributes {
public:
    explicit OvCKerningAttr(OvStyle* owner) : OvAttributes(owner, L"CKERNING") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;
};
