#include "OvNumberFormat.h"

#include <charconv>

namespace {

std::wstring Widen(const char* first, const char* last)
{
    return std::wstring(first, last);
}

} // namespace

std::wstring FormatReal(double value)
{
    // to_chars with a precision formats as printf's %g does, but never reads a locale.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return Widen(buffer, result.ptr);
}

std::wstring FormatInteger(int64_t value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Widen(buffer, result.ptr);
}
