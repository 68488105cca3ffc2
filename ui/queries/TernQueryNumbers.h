// Numbers in the texts of stored queries (parameter values, placeholders, ids sent to the
// server), written and read in the "C" locale whatever the process's locale: no
// grouping, "." as the decimal point.
#pragma once

#include <cstdint>
#include <string>

namespace querynumbers {

// True when the whole text, white space around it aside, is one decimal integer (a
// leading "-" or "+" allowed) that fits an int32.
[[nodiscard]] bool ReadInt(const std::wstring& text, int32_t& out);
[[nodiscard]] bool ReadInt64(const std::wstring& text, int64_t& out);
// The same for a decimal number ("1.5", "-2", "1e3").
[[nodiscard]] bool ReadDouble(const std::wstring& text, double& out);

std::wstring IntText(int64_t value);
// The number in fixed notation with that many decimals.
std::wstring FixedText(double value, int decimals);

} // namespace querynumbers

namespace queryplaceholders {

// The parameter number of a "?n" or "V?n" value; false for anything else. `marker` is
// set for "V?".
[[nodiscard]] bool ParameterNumber(const std::wstring& value, int32_t& number, bool& marker);

} // namespace queryplaceholders
