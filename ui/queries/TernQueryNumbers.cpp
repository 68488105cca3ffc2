/*
 * Converts between numbers and the wide texts of stored queries with from_chars and to_chars,
 * which ignore the process's locale. Reading narrows the text to ASCII first and then demands that
 * the whole of it is a number; the placeholder parser strips its prefix and relies on the same
 * reader.
 */
#include "TernQueryNumbers.h"

#include <charconv>
#include <cwctype>

namespace querynumbers {

namespace {

// The text without surrounding white space, as ASCII; false when a character is not ASCII.
bool Trimmed(const std::wstring& text, std::string& out)
{
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first])))
        ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1])))
        --last;
    out.clear();
    for (size_t i = first; i < last; ++i) {
        if (text[i] <= 0 || text[i] >= 128)
            return false;
        // The cast loses nothing, since only the codes 1 to 127 get this far.
        out += static_cast<char>(text[i]);
    }
    // from_chars takes no "+".
    if (out.size() > 1 && out[0] == '+' && out[1] != '-')
        out.erase(0, 1);
    // "+5" has become "5" by now, while "+-5" keeps its plus, so from_chars refuses it.
    return !out.empty();
}

} // namespace

namespace {

template <class T>
bool ReadWhole(const std::wstring& text, T& out)
{
    std::string narrow;
    if (!Trimmed(text, narrow))
        return false;
    T value = 0;
    const char* end = narrow.data() + narrow.size();
    auto [ptr, ec] = std::from_chars(narrow.data(), end, value);
    // "12a" parses as 12 but stops before the end, and a number too large for T sets ec; both fail
    // and leave out unchanged.
    if (ec != std::errc() || ptr != end)
        return false;
    out = value;
    return true;
}

} // namespace

bool ReadInt(const std::wstring& text, int32_t& out) { return ReadWhole(text, out); }
bool ReadInt64(const std::wstring& text, int64_t& out) { return ReadWhole(text, out); }

bool ReadDouble(const std::wstring& text, double& out) { return ReadWhole(text, out); }

std::wstring IntText(int64_t value)
{
    // The longest int64 text has 20 characters with its sign, so the result needs no check.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::wstring(text, result.ptr);
}

std::wstring FixedText(double value, int decimals)
{
    char text[400]; // the largest double in fixed notation has 309 digits
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return std::wstring(text, result.ptr);
}

} // namespace querynumbers

namespace queryplaceholders {

bool ParameterNumber(const std::wstring& value, int32_t& number, bool& marker)
{
    std::wstring digits;
    if (value.rfind(L"V?", 0) == 0) {
        marker = true;
        digits = value.substr(2);
    } else if (value.rfind(L"?", 0) == 0) {
        marker = false;
        digits = value.substr(1);
    } else {
        return false;
    }
    // "V?12" gives number 12 with the marker set. A bare "?" leaves no digits and fails, although
    // marker has been written by then.
    return querynumbers::ReadInt(digits, number);
}

} // namespace queryplaceholders
