/*
 * Compares two wide strings unit by unit, ignoring case through a locale's ctype facet; the short
 * overload supplies a locale built once.
 */
#include "OvEqualsNoCase.h"

#include <stdexcept>

namespace {

const std::locale& Utf8Locale()
{
    // Built on first use, so a missing locale costs one exception, not one per comparison.
    static const std::locale utf8 = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return utf8;
}

} // namespace

bool EqualsNoCase(const std::wstring& a, const std::wstring& b, const std::locale& loc)
{
    // toupper maps one unit to one unit, so texts of different length cannot match.
    if (a.size() != b.size()) return false;
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(loc);
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // A character beyond U+FFFF is two UTF-16 units that upper-casing does not change.
        if (static_cast<unsigned long>(a[i]) > 0xFFFF || static_cast<unsigned long>(b[i]) > 0xFFFF) return false;
        if (ctype.toupper(a[i]) != ctype.toupper(b[i])) return false;
    }
    return true;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    return EqualsNoCase(a, b, Utf8Locale());
}
