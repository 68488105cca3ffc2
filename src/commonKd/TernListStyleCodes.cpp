/*
 * Maps host numbering formats and list style names to short text codes. Style names are sorted
 * into numbered or bulleted by prefix, ignoring case, with the prefixes given by the caller or
 * taken from the login data. An empty result means that no code or marker applies.
 */
#include "TernListStyleCodes.h"
#include "TernLoginData.h"

#include "model/TextModel.h"

#include <locale.h>
#include <wctype.h>

namespace {

// Equal lengths and every UTF-16 unit equal once upper-cased with a UTF-8 locale object
// (ASCII only when the system has none). Units of surrogate pairs compare as they are.
bool ListNameEqualsNoCase(const std::u16string& a, const std::u16string& b)
{
    // Created once and kept for the life of the process, as newlocale is too costly to repeat for
    // each comparison.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    auto upper = [](char16_t c) -> wint_t {
        if (utf8) return ::towupper_l(static_cast<wint_t>(c), utf8);
        return c >= u'a' && c <= u'z' ? static_cast<wint_t>(c - u'a' + u'A') : static_cast<wint_t>(c);
    };
    // Lengths count UTF-16 units, and upper-casing works unit by unit, so "ß" never equals "SS".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool StartsWithNoCase(const std::u16string& name, const std::wstring& prefix)
{
    // An empty prefix would match every name, so an unset preference must mark nothing.
    if (prefix.empty()) return false;
    std::u16string p = host::ToUTF16(prefix);
    // The size test comes first: for prefix "Num" the name "NUMBERED" is cut to "NUM" and matches,
    // while "Nu" is too short.
    return p.size() <= name.size() && ListNameEqualsNoCase(name.substr(0, p.size()), p);
}

} // namespace

std::wstring TernNumberingFormatCode(uint32_t formatClass)
{
    switch (formatClass) {
    case 0x1A472: return L"K";
    case 0x1A473: return L"DZ";
    case 0x1A474: return L"TZ";
    case 0x1A475: return L"KM";
    case 0x1A476: return L"KT";
    case 0x1A477: return L"A";
    case 0x1A478: return L"RU";
    case 0x1A479: return L"RL";
    case 0x1A47A: return L"LU";
    case 0x1A47B: return L"LL";
    case 0x1A497: return L"SZ";
    default: return std::wstring();
    }
}

std::wstring TernListStyleMarker(const std::wstring& styleName, const std::wstring& numberedPrefix,
                                 const std::wstring& bulletedPrefix)
{
    std::u16string name = host::ToUTF16(styleName);
    // The numbered prefix is tested first, so a name that fits both prefixes gets "N".
    if (StartsWithNoCase(name, numberedPrefix)) return L"N";
    if (StartsWithNoCase(name, bulletedPrefix)) return L"B";
    return std::wstring();
}

std::wstring TernListStyleMarker(const std::wstring& styleName)
{
    const TernLoginData& login = TernLoginData::Instance();
    return TernListStyleMarker(styleName, login.GetPrefText60(), login.GetPrefText62());
}
