/*
 * Turns wide text into a double or an int by stream extraction under a named locale, with one
 * template serving both types.
 */
#include "OvLocaleNumbers.h"

#include <locale>
#include <sstream>
#include <typeinfo>

namespace {

template <typename T>
T ParseInLocale(const wchar_t* text, const std::string& localeName)
{
    // Null is read as empty text, which then fails the extraction.
    std::wistringstream stream(text ? text : L"");
    stream.imbue(std::locale(localeName.c_str()));
    T value{};
    if (!(stream >> value))
        throw std::bad_cast();
    // Only white space may follow the number: "12 " gives 12, while "1.5" read as an int in the
    // "C" locale stops at the point and throws.
    stream >> std::ws;
    if (!stream.eof())
        throw std::bad_cast();
    return value;
}

} // namespace

double ParseDoubleInLocale(const wchar_t* text, const std::string& localeName)
{
    return ParseInLocale<double>(text, localeName);
}

int ParseIntInLocale(const wchar_t* text, const std::string& localeName)
{
    return ParseInLocale<int>(text, localeName);
}
