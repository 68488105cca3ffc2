#pragma once
#include <cstdint>
#include <string>

// Numbers as the system writes them into text, the same whatever the process-wide
// locale is. Every named number form lives here.

// A real with up to 15 significant digits, as "%.15g" in the "C" locale: 12, 37.5, -25,
// 1e+20.
std::wstring FormatReal(double value);

// An integer in decimal, with a leading "-" when negative.
std::wstring FormatInteger(int64_t value);
