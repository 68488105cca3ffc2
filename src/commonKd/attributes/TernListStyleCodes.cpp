#include "attributes/TernListStyleCodes.h"
#include "OvEqualsNoCase.h"
#include "TernLoginData.h"

namespace {

// Whole characters are compared: EqualsNoCase matches characters beyond the BMP (a
// surrogate pair in UTF-16) only exactly, so a UTF-16 prefix of the name ends where a
// character of it ends.
bool StartsWithNoCase(const std::wstring& name, const std::wstring& prefix)
{
    if (prefix.empty()) return false;
    return prefix.size() <= name.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix);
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
    if (StartsWithNoCase(styleName, numberedPrefix)) return L"N";
    if (StartsWithNoCase(styleName, bulletedPrefix)) return L"B";
    return std::wstring();
}

std::wstring TernListStyleMarker(const std::wstring& styleName)
{
    const TernLoginData& login = TernLoginData::Instance();
    return TernListStyleMarker(styleName, login.GetPrefText60(), login.GetPrefText62());
}
