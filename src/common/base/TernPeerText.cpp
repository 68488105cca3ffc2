/*
 * Copies a text while shortening the absolute paths in it, for narrow and wide strings through the
 * same templates. WithoutPaths asks StartsPath at each position not yet consumed and, on a hit,
 * lets EndsPath find where the path stops.
 */
#include "TernPeerText.h"

namespace {

template <typename Char>
bool StartsPath(const std::basic_string<Char>& text, size_t at)
{
    if (text[at] != Char('/'))
        return false;
    if (at + 1 < text.size() && text[at + 1] == Char('/'))
        return false; // a URL's "//host", not a path
    if (at == 0)
        return true;
    switch (text[at - 1]) {
    case Char(' '): case Char('\t'): case Char('\n'): case Char('\r'): case Char('"'): case Char('\''):
    case Char('('): case Char('['): case Char('='): case Char(':'): case Char(','):
        return true;
    default:
        return false;
    }
}

template <typename Char>
bool EndsPath(Char c)
{
    // A ':' does not end a path, so "/a/b:12" becomes "b:12".
    switch (c) {
    case Char(' '): case Char('\t'): case Char('\n'): case Char('\r'): case Char('"'): case Char('\''):
    case Char(')'): case Char(']'): case Char(','): case Char(';'):
        return true;
    default:
        return false;
    }
}

template <typename Char>
std::basic_string<Char> WithoutPaths(const std::basic_string<Char>& text)
{
    std::basic_string<Char> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!StartsPath(text, i)) {
            out += text[i++];
            continue;
        }
        // text[i] is '/', which EndsPath does not accept, so end moves at least one character and
        // the outer loop advances.
        size_t end = i;
        while (end < text.size() && !EndsPath(text[end]))
            ++end;
        const std::basic_string<Char> path = text.substr(i, end - i);
        // A trailing ':' belongs to the text ("open /a/b: failed"), not to the name.
        size_t keep = path.size();
        while (keep > 0 && path[keep - 1] == Char(':'))
            --keep;
        // The path begins with '/', so a slash is found; a path that ends in '/' leaves nothing.
        const size_t slash = path.find_last_of(Char('/'), keep == 0 ? 0 : keep - 1);
        out += path.substr(slash + 1);
        i = end;
    }
    return out;
}

} // namespace

std::wstring TernTextForPeer(const std::wstring& text) { return WithoutPaths(text); }
std::string TernTextForPeer(const std::string& text) { return WithoutPaths(text); }
