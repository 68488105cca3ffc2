// The one number form of the styles XML: every real, integer and percent value it writes
// goes through this function.
#pragma once

#include <string>

// `value` as printf's "%.15g" writes it in the "C" locale ("1.33", "-9998", "100"),
// whatever the locale of the process or the thread. 32-bit integers come out exact.
std::wstring LxStylesNumberText(double value);
