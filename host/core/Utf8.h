// Wide text to UTF-8 where the host hands text to the outside (files, streams, PDF).
#pragma once

#include <string>

namespace host {

// Appends `c` in UTF-8; a value that is no Unicode scalar value becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
// `text` in UTF-8, each wide character taken as one code point.
std::string ToUtf8(const std::wstring& text);

} // namespace host
