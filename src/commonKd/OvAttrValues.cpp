/*
 * Reads typed values out of a style and adds checked ones to a list. Each getter goes through
 * OvFindAttr and then tests which alternative the variant holds, so a null style, a missing class
 * and a value of the wrong kind all come back as empty. Reading converts between some number
 * types, while adding demands the exact type.
 */
#include "OvAttrValues.h"

#include <typeinfo>

const host::AttrValue* OvFindAttr(const host::AttributeSet* style, host::ClassID cls)
{
    if (!style) return nullptr;
    auto it = style->find(cls);
    return it == style->end() ? nullptr : &it->second;
}

std::optional<double> OvGetReal(const host::AttributeSet* style, host::ClassID cls)
{
    const host::AttrValue* v = OvFindAttr(style, cls);
    if (!v) return std::nullopt;
    // get_if matches the exact type only, so each width needs its own test; an int16_t 12 comes
    // back as 12.0.
    if (const double* d = std::get_if<double>(v)) return *d;
    if (const int32_t* i = std::get_if<int32_t>(v)) return *i;
    if (const int16_t* s = std::get_if<int16_t>(v)) return *s;
    if (const bool* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<int32_t> OvGetInt(const host::AttributeSet* style, host::ClassID cls)
{
    const host::AttrValue* v = OvFindAttr(style, cls);
    if (!v) return std::nullopt;
    // Doubles are not tried: a stored 12.0 gives an empty result here instead of being truncated.
    if (const int32_t* i = std::get_if<int32_t>(v)) return *i;
    if (const int16_t* s = std::get_if<int16_t>(v)) return *s;
    if (const bool* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<host::ClassID> OvGetClassID(const host::AttributeSet* style, host::ClassID cls)
{
    const host::AttrValue* v = OvFindAttr(style, cls);
    const host::ClassID* id = v ? std::get_if<host::ClassID>(v) : nullptr;
    return id ? std::optional<host::ClassID>(*id) : std::nullopt;
}

std::optional<host::UID> OvGetUID(const host::AttributeSet* style, host::ClassID cls)
{
    const host::AttrValue* v = OvFindAttr(style, cls);
    const host::UIDValue* u = v ? std::get_if<host::UIDValue>(v) : nullptr;
    // Unwraps the UIDValue, a type of its own in the variant, so a plain integer is never taken
    // for a UID.
    return u ? std::optional<host::UID>(u->uid) : std::nullopt;
}

std::optional<std::wstring> OvGetText(const host::AttributeSet* style, host::ClassID cls)
{
    const host::AttrValue* v = OvFindAttr(style, cls);
    const std::wstring* t = v ? std::get_if<std::wstring>(v) : nullptr;
    // Returns a copy of the text, which stays valid after the style is gone.
    return t ? std::optional<std::wstring>(*t) : std::nullopt;
}

namespace {
bool FitsKind(const host::AttrValue& value, OvValueKind kind)
{
    switch (kind) {
    // No widening as in OvGetReal: an int32_t 12 offered as kReal is refused.
    case OvValueKind::kReal: return std::holds_alternative<double>(value);
    case OvValueKind::kInt16: return std::holds_alternative<int16_t>(value);
    case OvValueKind::kEnum32: return std::holds_alternative<int32_t>(value);
    case OvValueKind::kBool: return std::holds_alternative<bool>(value);
    case OvValueKind::kUID: return std::holds_alternative<host::UIDValue>(value);
    case OvValueKind::kClassID: return std::holds_alternative<host::ClassID>(value);
    case OvValueKind::kText: return std::holds_alternative<std::wstring>(value);
    }
    // Reached only by a kind outside the enumerators, which therefore fits no value.
    return false;
}
} // namespace

void OvAddAttr(OvAttributeList& list, host::ClassID cls, OvValueKind kind, const host::AttrValue& value)
{
    // Checked before the list is touched, so an earlier value for the class survives a refusal.
    if (!FitsKind(value, kind)) throw std::bad_cast();
    list.ApplyAttribute(cls, value);
}
