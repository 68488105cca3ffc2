// Reading attribute values out of a complete style, and adding values of the right kind to
// an attribute list.
#pragma once

#include "OvAttributeList.h"

#include <optional>

// The kind of value an attribute class carries.
enum class OvValueKind { kReal, kInt16, kEnum32, kBool, kUID, kClassID, kText };

// The value of `cls` in `style`; null when the style is null or lacks it.
const host::AttrValue* OvFindAttr(const host::AttributeSet* style, host::ClassID cls);
// The value as a number (reals and integers of any width, booleans as 0 or 1); empty when
// absent or of another kind.
std::optional<double> OvGetReal(const host::AttributeSet* style, host::ClassID cls);
std::optional<int32_t> OvGetInt(const host::AttributeSet* style, host::ClassID cls);
std::optional<host::ClassID> OvGetClassID(const host::AttributeSet* style, host::ClassID cls);
std::optional<host::UID> OvGetUID(const host::AttributeSet* style, host::ClassID cls);
std::optional<std::wstring> OvGetText(const host::AttributeSet* style, host::ClassID cls);

// Adds `value` for `cls` to the list when it is of `kind`; a value of another kind is
// refused with std::bad_cast (nothing added).
void OvAddAttr(OvAttributeList& list, host::ClassID cls, OvValueKind kind, const host::AttrValue& value);
