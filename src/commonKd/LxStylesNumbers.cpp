#include "LxStylesNumbers.h"

#include <charconv>

std::wstring LxStylesNumberText(double value)
{
    // to_chars with a precision is printf's %.*g in the "C" locale, without any locale.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc()) return std::wstring();
    return std::wstring(buffer, end);
}
