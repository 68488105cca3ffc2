// Reading attribute values out of a complete style, and adding values to an attribute list
// through host attribute objects.
#pragma once

#include "model/AttributeBossList.h"
#include "model/CompleteTextStyle.h"

#include <optional>

// The value as a number (reals and integers of any width, booleans as 0 or 1); empty when
// `value` is null or of another kind.
std::optional<double> OvRealOf(const host::AttrValue* value);
std::optional<int32_t> OvIntOf(const host::AttrValue* value);

// The value of `cls` in `style`; null when the style is null or lacks it.
const host::AttrValue* OvFindAttr(const host::CompleteTextStyle* style, host::ClassID cls);
std::optional<double> OvGetReal(const host::CompleteTextStyle* style, host::ClassID cls);
std::optional<int32_t> OvGetInt(const host::CompleteTextStyle* style, host::ClassID cls);
std::optional<host::UID> OvGetUID(const host::CompleteTextStyle* style, host::ClassID cls);

// Creates the host attribute object of `cls` with value interface `iid`, sets `value`
// through it and adds it to the list. When the host makes no such object (unknown class,
// or an interface of another kind than the class holds) nothing is added (logged). A value
// the interface cannot take throws std::bad_cast (nothing added).
void OvAddAttr(host::AttributeBossList& list, host::ClassID cls, host::InterfaceID iid, const host::AttrValue& value);
