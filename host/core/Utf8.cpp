/*
 * Converts between wide text and UTF-8 without reporting errors: a value that cannot be encoded
 * becomes U+FFFD, and a byte that cannot be decoded becomes the character of its own value. ToUtf8
 * builds on AppendUtf8, FromUtf8 on DecodeAt, and the path functions on those two.
 */
#include "core/Utf8.h"

namespace host {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For U+20AC the top bits are 2, giving E2; the middle and low six bits give 82 and AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

namespace {

// The code point of the sequence starting at text[i] and its length; length 0
// when the bytes there are no valid (shortest-form) UTF-8 sequence.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // C0 and C1 could only start an overlong form, and leads above F4 a value past U+10FFFF, so
    // neither is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (i + length > text.size()) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Catches what the lead byte cannot show: E0 80 80 decodes to 0, below 0x800, and F4 90 80 80
    // to 0x110000.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

} // namespace

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        const auto [c, length] = DecodeAt(text, i);
        // E9 followed by a space is no sequence: E9 becomes U+00E9 and reading goes on at the
        // space, so no byte is lost.
        out += length ? static_cast<wchar_t>(c) : static_cast<wchar_t>(lead);
        i += length ? length : 1;
    }
    return out;
}

std::filesystem::path PathFromWide(const std::wstring& text) { return std::filesystem::path(ToUtf8(text)); }

std::wstring WideFromPath(const std::filesystem::path& path) { return FromUtf8(path.native()); }

} // namespace host
