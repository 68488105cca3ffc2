/*
 * Formats numbers with std::to_chars, which ignores locales, into stack buffers sized for the
 * longest result, then widens the characters.
 */
#include "OvNumberFormat.h"

#include <charconv>

namespace {

// Widening char by char is enough because to_chars emits ASCII only.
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

std::wstring FormatFixed6(double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return L"0.000000";
    return Widen(buffer, result.ptr);
}

std::wstring FormatShortestFixed(double value)
{
    // Infinity minus itself is NaN, which differs from 0.0, so the second test catches infinities;
    // the third also catches negative zero, which would otherwise print its sign.
    if (!(value == value) || value - value != 0.0 || value == 0.0)
        return L"0";
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return L"0";
    return Widen(buffer, result.ptr);
}
