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

// Fixed notation with six decimals: 1.5 gives "1.500000".
std::wstring FormatFixed6(double value);

// The shortest decimal that reads back to the same double, in fixed notation (never an
// exponent): 12, 0.5, -3.25, 1000000000000000000000. Negative zero and values that are
// not finite give "0".
std::wstring FormatShortestFixed(double value);
