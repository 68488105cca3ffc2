// Codes of bulleted and numbered lists shared by the writers of list settings: the short
// code of a numbering format and the marker of the configured list paragraph styles.
#pragma once

#include <cstdint>
#include <string>

// The short code of a numbering format class ("DZ" for 0x1A473); empty for any class
// without one.
std::wstring TernNumberingFormatCode(uint32_t formatClass);

// "N" when `styleName` begins with `numberedPrefix`, else "B" when it begins with
// `bulletedPrefix`, else empty. Case is ignored per UTF-16 unit (upper case of a UTF-8
// locale object, not the process's locale). An empty prefix matches nothing.
std::wstring TernListStyleMarker(const std::wstring& styleName, const std::wstring& numberedPrefix,
                                 const std::wstring& bulletedPrefix);

// The same against the login data's numbered-list (text preference 60) and bulleted-list
// (text preference 62) paragraph style names; empty while the login data is not bound.
std::wstring TernListStyleMarker(const std::wstring& styleName);
