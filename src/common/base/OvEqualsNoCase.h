#pragma once
#include <locale>
#include <string>

// True when both texts have the same length in UTF-16 units and every pair of units is
// equal once each is upper-cased with `loc`'s character classification. Characters
// outside the Basic Multilingual Plane (surrogate pairs in UTF-16, which upper-casing
// leaves alone) must match exactly. No failure.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b, const std::locale& loc);

// The same with a UTF-8 locale object ("C.UTF-8"; the classic "C" locale when the
// machine lacks it), whatever the process-wide locale is.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
