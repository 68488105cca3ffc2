// A paragraph attribute written "on" or "off" from one host value of the complete style
// ("off" when the value is there and not on). Members decide what Apply adds.
#pragma once

#include "attributes/OvAttributes.h"

class OvPOnOffAttr : public OvAttributes {
public:
    // `isOn` tells whether the host value of `cls` counts as "on".
    OvPOnOffAttr(OvStyle* owner, const wchar_t* keyword, host::ClassID cls, bool (*isOn)(int32_t))
        : OvAttributes(owner, keyword), mClass(cls), mIsOn(isOn)
    {
    }

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;

private:
    host::ClassID mClass;
    bool (*mIsOn)(int32_t);
};
