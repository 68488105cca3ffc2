// A drop-cap count (16-bit): written in decimal with its sign; applied from a strict
// 32-bit integer (anything else throws std::bad_cast) cut to its low 16 bits.
#pragma once

#include "attributes/OvAttributes.h"

class OvPDropCapAttr : public OvAttributes {
public:
    OvPDropCapAttr(OvStyle* owner, const wchar_t* keyword, host::ClassID cls) : OvAttributes(owner, keyword), mClass(cls)
    {
    }

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;

private:
    host::ClassID mClass;
};
