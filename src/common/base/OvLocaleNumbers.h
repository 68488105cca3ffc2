#pragma once
#include <string>

// Read one number out of the whole text in the named locale ("C" for the
// system's own data); leading and trailing white space is allowed, anything
// else throws std::bad_cast.
double ParseDoubleInLocale(const wchar_t* text, const std::string& localeName);
int ParseIntInLocale(const wchar_t* text, const std::string& localeName);

// The strict 32-bit integer reader under the name the text attributes use: an optional
// sign and decimal digits only (no fraction, exponent, hexadecimal or grouping), the
// value within 32 bits; anything else throws std::bad_cast.
inline int ParseIntStrict(const wchar_t* text, const std::string& localeName)
{
    return ParseIntInLocale(text, localeName);
}
inline int ParseIntStrict(const std::wstring& text, const std::string& localeName)
{
    return ParseIntInLocale(text.c_str(), localeName);
}
