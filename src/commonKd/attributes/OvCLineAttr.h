// A line drawn under or through text ("CUNDERLINE", "CSTRIKETHROUGH"): "off", or ten fields
// "on:weight:offset:type:colour:tint:overprint:gapColour:gapTint:gapOverprint". Weight and
// offset are "auto" for -9999, tints 100 outside 0 to 100, booleans "1" or "0"; the type is
// always "0", the colour the line swatch's colour (the text's when the line has none, empty
// when neither has one) and the gap colour always "#000000". When a value the "on" form
// needs is missing, nothing is written.
//
// Apply splits at ":" keeping empty fields: the first field "on" adds the line on, anything
// else the line off and nothing more. Then each present, non-empty field adds its value
// (weight and offset unless "auto"; tints as numbers; overprints true for "1"); type and
// colours are not read. A number that cannot be read throws std::bad_cast, the values
// before it staying in the list.
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttributes.h"

class OvCLineAttr : public OvAttributes {
public:
    // `onIid`: a boolean interface sets the on switch as a flag, any other as 1 or 0.
    OvCLineAttr(OvStyle* owner, const wchar_t* keyword, host::ClassID onClass, host::InterfaceID onIid,
                const ovattr::LineClasses& classes)
        : OvAttributes(owner, keyword), mOnClass(onClass), mOnInterface(onIid), mClasses(classes)
    {
    }

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;

private:
    bool IsOn(const host::CompleteTextStyle& style) const;
    // The "on" form; empty when a value it needs is missing.
    std::wstring OnText(int32_t index) const;

    host::ClassID mOnClass;
    host::InterfaceID mOnInterface;
    ovattr::LineClasses mClasses;
};
