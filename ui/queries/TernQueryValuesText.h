// The text in which the values of a query's parameters are remembered between runs:
// the values joined with ",", each "," or "\" inside a value escaped with "\". Empty
// values keep their place ("a,,c" is a, empty, c); a text without escapes reads as the
// plain comma-separated list it always was.
#pragma once

#include <string>
#include <vector>

namespace queryvalues {

std::wstring Join(const std::vector<std::wstring>& values);
// The values of a text made by Join; the empty text holds no value. A "\" before any
// other character (or at the end) is kept as it is.
std::vector<std::wstring> Split(const std::wstring& text);

} // namespace queryvalues
