// Wide text to UTF-8 and back where the host hands text to the outside (files,
// streams, PDF), and file paths to wide text and back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// Appends `c` in UTF-8; a value that is no Unicode scalar value becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
// `text` in UTF-8, each wide character taken as one code point.
std::string ToUtf8(const std::wstring& text);
// `text` read as UTF-8, one wide character per code point; a byte that starts no
// valid sequence is taken as the ISO-8859-1 character of that value.
std::wstring FromUtf8(std::string_view text);

// File names are UTF-8 bytes on this platform. std::filesystem's own wide
// conversions go through the "C" locale and throw for any character beyond
// ASCII: paths meet wide text through these two only.
std::filesystem::path PathFromWide(const std::wstring& text);
std::wstring WideFromPath(const std::filesystem::path& path);

} // namespace host
