/*
 * Converts between the host's variant attribute values and plain numbers or UIDs, and puts values
 * into attribute lists. The style readers pass whatever pointer the lookup gives, null included,
 * to the converters, so a null style, an absent attribute and a value of another kind all come out
 * as an empty optional. Adding runs the other way, through an attribute object that the host
 * creates for the class.
 */
#include "attributes/OvAttrValues.h"

#include "TernLog/TernLog.h"

#include <typeinfo>

std::optional<double> OvRealOf(const host::AttrValue* v)
{
    if (!v) return std::nullopt;
    if (const double* d = std::get_if<double>(v)) return *d;
    // Widening to double is exact for each 32-bit or 16-bit integer.
    if (const int32_t* i = std::get_if<int32_t>(v)) return *i;
    if (const int16_t* s = std::get_if<int16_t>(v)) return *s;
    if (const bool* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<int32_t> OvIntOf(const host::AttrValue* v)
{
    // Reals are not tried here: a stored 12.0 gives an empty result, not 12.
    if (!v) return std::nullopt;
    if (const int32_t* i = std::get_if<int32_t>(v)) return *i;
    if (const int16_t* s = std::get_if<int16_t>(v)) return *s;
    if (const bool* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    return std::nullopt;
}

const host::AttrValue* OvFindAttr(const host::CompleteTextStyle* style, host::ClassID cls)
{
    return style ? style->Find(cls) : nullptr;
}

std::optional<double> OvGetReal(const host::CompleteTextStyle* style, host::ClassID cls)
{
    return OvRealOf(OvFindAttr(style, cls));
}

std::optional<int32_t> OvGetInt(const host::CompleteTextStyle* style, host::ClassID cls)
{
    return OvIntOf(OvFindAttr(style, cls));
}

std::optional<host::UID> OvGetUID(const host::CompleteTextStyle* style, host::ClassID cls)
{
    const host::UIDValue* u = style ? style->Get<host::UIDValue>(cls) : nullptr;
    return u ? std::optional<host::UID>(u->uid) : std::nullopt;
}

void OvAddAttr(host::AttributeBossList& list, host::ClassID cls, host::InterfaceID iid, const host::AttrValue& value)
{
    std::unique_ptr<host::TextAttribute> attr = host::NewTextAttribute(cls, iid);
    if (!attr) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"No text attribute of class 0x" << std::hex << cls.value << L" through interface 0x" << iid.value;
        return;
    }
    if (!attr->Set(value)) throw std::bad_cast();
    // The list gets a reference; attr still owns the object and destroys it on return.
    list.ApplyAttribute(*attr);
}
