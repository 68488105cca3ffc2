/*
 * Checks for a fixed prefix and parses the number behind it.
 */
#include "TernLeiMarker.h"

#include "OvLocaleNumbers.h"

void SplitLeiMarker(const std::wstring& text, TernLeiMarker& out)
{
    static const std::wstring kMarker = L"<@OvLEI@>";
    if (text.compare(0, kMarker.size(), kMarker) != 0) return;
    out.found = 1;
    // "<@OvLEI@>42>" gives 12 - 9 - 1 = 2 digits; the guard stops a bare marker from wrapping
    // below zero.
    const size_t digits = text.size() > kMarker.size() ? text.size() - kMarker.size() - 1 : 0;
    out.value = ParseIntStrict(text.substr(kMarker.size(), digits), "C");
}
