// Hand-written operations of the polymorphic value classes.
#include "soapH.h"
#include "OvUTF8Conv.h"

#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

// Converts through a pointer without a length, so the text ends at its first zero byte. A
// converter that yields no wide text gives an empty string.
std::wstring FromUtf8(const std::string &text)
{
    OvUTF8Conv conv(text.c_str(), kOvEncodingDefault);
    return conv.GetWide() ? std::wstring(conv.GetWide()) : std::wstring();
}

// Fixed notation gives floating values six decimals and no exponent: 2.5 becomes "2.500000" and
// 0.0000001 becomes "0.000000". Integers are unaffected. The classic locale keeps the point as
// decimal sign and leaves out digit grouping, whatever the global locale is.
template <typename T>
std::wstring NumberText(T value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << value;
    return out ? out.str() : std::wstring();
}

// New instance of T: in the context when one is given, on the heap otherwise.
template <typename T, typename Make>
T *NewValue(struct soap *ctx, Make make)
{
    // Decides who frees the object: one made through the context goes with that context's managed
    // data, while a heap one is for the caller to delete. The -1 that the factories below pass
    // asks the runtime for a single object, not an array.
    if (ctx)
        return make(ctx);
    return new T();
}

} // namespace

// ---------------------------------------------------------------- byte holder

xsd__base64Binary::xsd__base64Binary() : __ptr(nullptr), __size(0), soap(nullptr) {}

// A holder with a context leaves its bytes to that context. Without one the bytes must come from
// malloc, as they do in Clone and SetBytes below, because they are released with free here.
xsd__base64Binary::~xsd__base64Binary()
{
    if (!soap)
        std::free(__ptr);
}

// ---------------------------------------------------------------- anyType

xsd__anyType::xsd__anyType() : soap(nullptr) {}
xsd__anyType::~xsd__anyType() = default;

// The base holds no value, so a fresh object is the whole copy. Derived classes with an item
// follow the same path and then copy it.
xsd__anyType *xsd__anyType::Clone(struct soap *ctx) const
{
    return NewValue<xsd__anyType>(ctx, [](struct soap *c) { return soap_new_xsd__anyType(c, -1); });
}

std::wstring xsd__anyType::ToString() const { return std::wstring(); }
// A plain value is not empty even when its text is; ovs__empty below answers otherwise.
bool xsd__anyType::IsEmpty() const { return false; }

xsd__anySimpleType::xsd__anySimpleType() = default;
xsd__anySimpleType::~xsd__anySimpleType() = default;

// ---------------------------------------------------------------- numbers

xsd__int_::xsd__int_() : __item(0) {}
xsd__int_::xsd__int_(int value) : __item(value) {}
xsd__int_::~xsd__int_() = default;

// A context that cannot allocate gives null, which is passed on to the caller, so the item is
// copied only after the check. The other value classes follow the same pattern.
xsd__anyType *xsd__int_::Clone(struct soap *ctx) const
{
    auto *copy = NewValue<xsd__int_>(ctx, [](struct soap *c) { return soap_new_xsd__int_(c, -1); });
    if (copy)
        copy->__item = __item;
    return copy;
}

std::wstring xsd__int_::ToString() const { return NumberText(__item); }

xsd__boolean_::xsd__boolean_() : __item(false) {}
xsd__boolean_::xsd__boolean_(bool value) : __item(value) {}
xsd__boolean_::~xsd__boolean_() = default;

xsd__anyType *xsd__boolean_::Clone(struct soap *ctx) const
{
    auto *copy = NewValue<xsd__boolean_>(ctx, [](struct soap *c) { return soap_new_xsd__boolean_(c, -1); });
    if (copy)
        copy->__item = __item;
    return copy;
}

// Goes through an int, so the text is "1" or "0" and not "true" or "false".
std::wstring xsd__boolean_::ToString() const { return NumberText(__item ? 1 : 0); }

xsd__double_::xsd__double_() : __item(0.0) {}
xsd__double_::xsd__double_(double value) : __item(value) {}
xsd__double_::~xsd__double_() = default;

xsd__anyType *xsd__double_::Clone(struct soap *ctx) const
{
    auto *copy = NewValue<xsd__double_>(ctx, [](struct soap *c) { return soap_new_xsd__double_(c, -1); });
    if (copy)
        copy->__item = __item;
    return copy;
}

std::wstring xsd__double_::ToString() const { return NumberText(__item); }

xsd__float_::xsd__float_() : __item(0.0f) {}
xsd__float_::xsd__float_(float value) : __item(value) {}
xsd__float_::~xsd__float_() = default;

xsd__anyType *xsd__float_::Clone(struct soap *ctx) const
{
    auto *copy = NewValue<xsd__float_>(ctx, [](struct soap *c) { return soap_new_xsd__float_(c, -1); });
    if (copy)
        copy->__item = __item;
    return copy;
}

std::wstring xsd__float_::ToString() const { return NumberText(__item); }

// ---------------------------------------------------------------- texts

xsd__string_::xsd__string_() = default;
xsd__string_::xsd__string_(const std::wstring &value) : __item(value) {}
xsd__string_::~xsd__string_() = default;

xsd__anyType *xsd__string_::Clone(struct soap *ctx) const
{
    auto *copy = NewValue<xsd__string_>(ctx, [](struct soap *c) { return soap_new_xsd__string_(c, -1); });
    if (copy)
        copy->__item = __item;
    return copy;
}

std::wstring xsd__string_::ToString() const { return __item; }

// The item is wide while the input is UTF-8, so it is converted here once and ToString can return
// it as it stands.
void xsd__string_::SetFromUtf8(const std::string &text) { __item = FromUtf8(text); }

// Shared members of the classes whose item stays narrow. Clone copies the bytes unconverted, and
// the change to wide text happens at each ToString. The class name is also pasted into the name of
// its soap_new_ factory, so the two must match.
#define TERN_NARROW_VALUE(Class)                                                                   \
    Class::~Class() = default;                                                                     \
    xsd__anyType *Class::Clone(struct soap *ctx) const                                             \
    {                                                                                              \
        auto *copy = NewValue<Class>(ctx, [](struct soap *c) { return soap_new_##Class(c, -1); }); \
        if (copy)                                                                                  \
            copy->__item = __item;                                                                 \
        return copy;                                                                               \
    }                                                                                              \
    std::wstring Class::ToString() const { return FromUtf8(__item); }

xsd__cstring_::xsd__cstring_() = default;
xsd__cstring_::xsd__cstring_(const std::string &value) : __item(value) {}
TERN_NARROW_VALUE(xsd__cstring_)

xsd__date_::xsd__date_() = default;
xsd__date_::xsd__date_(const std::string &value) : __item(value) {}
TERN_NARROW_VALUE(xsd__date_)

xsd__dateTime_::xsd__dateTime_() = default;
TERN_NARROW_VALUE(xsd__dateTime_)

xsd__time_::xsd__time_() = default;
TERN_NARROW_VALUE(xsd__time_)

#undef TERN_NARROW_VALUE

// ---------------------------------------------------------------- base64

xsd__base64Binary_::xsd__base64Binary_() = default;
xsd__base64Binary_::~xsd__base64Binary_() = default;

xsd__anyType *xsd__base64Binary_::Clone(struct soap *ctx) const
{
    auto *copy = NewValue<xsd__base64Binary_>(ctx, [](struct soap *c) { return soap_new_xsd__base64Binary_(c, -1); });
    if (!copy)
        return nullptr;
    // The copy's bytes are its own heap block, also inside a managed copy.
    copy->__item.soap = nullptr;
    // Reset before anything is copied, so that an empty source or a failed allocation leaves a
    // valid empty value.
    copy->__item.__ptr = nullptr;
    copy->__item.__size = 0;
    if (__item.__ptr && __item.__size > 0) {
        copy->__item.__ptr = static_cast<unsigned char *>(std::malloc(__item.__size));
        if (copy->__item.__ptr) {
            std::memcpy(copy->__item.__ptr, __item.__ptr, __item.__size);
            // The size follows only once the bytes are in place; a failed malloc therefore leaves
            // null with size 0, not a size without bytes.
            copy->__item.__size = __item.__size;
        }
    }
    return copy;
}

// Replaces the bytes with a copy of the caller's. The old block is released before the new one is
// filled, so the input must not point into the current bytes. A count of zero or less, or a failed
// allocation, leaves the value empty without reporting an error.
void xsd__base64Binary_::SetBytes(const unsigned char *bytes, int count)
{
    struct soap *ctx = __item.soap;
    if (__item.__ptr) {
        if (ctx)
            soap_dealloc(ctx, __item.__ptr);
        else
            std::free(__item.__ptr);
    }
    __item.__ptr = nullptr;
    __item.__size = 0;
    if (count <= 0)
        return;
    // Takes the block from the same source that the holder's context implies. Mixing them would
    // make the destructor, or the next call here, release it the wrong way.
    void *block = ctx ? soap_malloc(ctx, count) : std::malloc(count);
    if (!block)
        return;
    std::memcpy(block, bytes, count);
    __item.__ptr = static_cast<unsigned char *>(block);
    __item.__size = count;
}

// ---------------------------------------------------------------- placeholder

ovs__empty::ovs__empty() = default;
ovs__empty::~ovs__empty() = default;

xsd__anyType *ovs__empty::Clone(struct soap *ctx) const
{
    return NewValue<ovs__empty>(ctx, [](struct soap *c) { return soap_new_ovs__empty(c, -1); });
}

// Lets a reader tell a placeholder in a slot from a real value, for which the base class answers
// false.
bool ovs__empty::IsEmpty() const { return true; }
