// The attribute values that keyword attributes collect for one text range before the
// caller applies them: one value per attribute class, a later one replacing an earlier.
#pragma once

#include "model/TextAttributes.h"

#include <cstdint>
#include <memory>

class OvAttributeList {
public:
    // Adds the value of `cls`, replacing the one the list held for that class.
    void ApplyAttribute(host::ClassID cls, const host::AttrValue& value) { mValues[cls] = value; }
    int32_t CountBosses() const { return static_cast<int32_t>(mValues.size()); }
    // The value of `cls`; null when the list has none.
    const host::AttrValue* Get(host::ClassID cls) const;
    // Every value by class, ready for the apply-attributes command.
    const host::AttributeSet& Values() const { return mValues; }

private:
    host::AttributeSet mValues;
};

using OvAttributeListPtr = std::shared_ptr<OvAttributeList>;
