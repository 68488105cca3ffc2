/*
 * Decides whether a name from a peer may become a local file and builds its path. IsBareLocalName
 * holds the rules for the name itself; ReduceToBareLocalName applies them to the last component,
 * and MakeLocalPathFromServerName then checks where links would lead.
 */
#include "TernLocalName.h"

#include "OvUTF8Conv.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

namespace {

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

} // namespace

bool HasControlCharacter(const std::wstring& name)
{
    for (wchar_t c : name)
        if (IsControl(c))
            return true;
    return false;
}

bool IsBareLocalName(const std::wstring& name)
{
    // Each character takes a byte at least: a longer name is refused before any copy.
    if (name.empty() || name.size() > kMaxLocalNameBytes || name == L"." || name == L".." ||
        HasControlCharacter(name))
        return false;
    for (wchar_t c : name) {
        if (c == L'/' || c == L'\\' || c == L':')
            return false;
    }
    // The limit applies to bytes: 200 characters of two bytes each pass the first test but make
    // 400 bytes here.
    const std::string utf8 = WideToUtf8(name);
    return !utf8.empty() && utf8.size() <= kMaxLocalNameBytes;
}

bool ReduceToBareLocalName(const std::wstring& name, std::wstring& out)
{
    const size_t slash = name.find_last_of(L"/\\");
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    if (name.size() - start > kMaxLocalNameBytes) {
        out.clear(); // no bare name is that long: not copied
        return false;
    }
    out.assign(name, start);
    // The whole name is searched for control characters, not just the part kept. A name ending in
    // a separator leaves an empty component and is refused.
    return !HasControlCharacter(name) && IsBareLocalName(out);
}

std::wstring ShownLocalName(const std::wstring& name)
{
    std::wstring shown = name.substr(0, kMaxShownNameCharacters);
    for (wchar_t& c : shown)
        if (IsControl(c))
            c = L'?';
    if (name.size() > kMaxShownNameCharacters)
        shown += L"...";
    return shown;
}

bool MakeLocalPathFromServerName(const std::wstring& folder, const std::wstring& name, std::wstring& path)
{
    namespace fs = boost::filesystem;
    if (!IsBareLocalName(name) || folder.empty())
        return false;
    boost::system::error_code ec;
    const fs::path base = fs::weakly_canonical(OvWideToPath(folder), ec);
    if (ec)
        return false;
    const fs::path candidate = OvWideToPath(folder) / OvWideToPath(name);
    fs::path resolved = fs::weakly_canonical(candidate, ec);
    // A dangling link is not resolved above, but writing through it would follow it.
    boost::system::error_code statusError;
    if (!ec && fs::is_symlink(fs::symlink_status(candidate, statusError))) {
        // A relative target is read from the folder that holds the link.
        fs::path target = fs::read_symlink(candidate, ec);
        if (!ec)
            resolved = fs::weakly_canonical(target.is_absolute() ? target : base / target, ec);
    }
    // The parent must equal the folder exactly, so a link into one of its subfolders is refused
    // too.
    if (ec || resolved.parent_path() != base)
        return false;
    // The caller gets the unresolved path, with any link still in it.
    path = OvPathToWide(candidate);
    return true;
}
