#pragma once
#include <string>

// Read one number out of the whole text in the named locale ("C" for the
// system's own data); leading and trailing white space is allowed, anything
// else throws std::bad_cast.
double ParseDoubleInLocale(const wchar_t* text, const std::string& localeName);
int ParseIntInLocale(const wchar_t* text, const std::string& localeName);
