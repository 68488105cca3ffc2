// Reading value texts whole in the "C" locale, as the editors take them: white space
// around the value is allowed, anything else makes the text unreadable (false, `out`
// unchanged). Booleans are read in numeric form: only 0 and 1.
#pragma once

#include "OvLocaleNumbers.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace terneditor {

inline bool ReadWholeInt(const std::wstring& text, int32_t& out)
{
    try {
        out = ParseIntInLocale(text.c_str(), "C");
        return true;
    } catch (const std::bad_cast&) {
        return false;
    }
}

inline bool ReadWholeBool(const std::wstring& text, bool& out)
{
    int32_t value = 0;
    if (!ReadWholeInt(text, value) || (value != 0 && value != 1))
        return false;
    out = value == 1;
    return true;
}

} // namespace terneditor
