/*
 * Resolves a style path by splitting it once and descending the style tree depth first, one part
 * per level. Zero doubles as "not found", so a fruitless branch just lets the loop go on to the
 * next child.
 */
#include "TernFindCharStyleByName.h"

#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/TextWorkspace.h"

std::vector<std::wstring> TernSplitStylePath(const std::wstring& path)
{
    static const std::wstring kSeparator = L"#\\#";
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t at = path.find(kSeparator); at != std::wstring::npos; at = path.find(kSeparator, start)) {
        parts.push_back(path.substr(start, at - start));
        start = at + kSeparator.size();
    }
    // The rest after the last separator is always added, so an empty path gives one empty part.
    parts.push_back(path.substr(start));
    return parts;
}

host::UID TernFindCharStyleInGroup(const host::StyleGroup* group, const std::vector<std::wstring>& parts, size_t depth)
{
    host::Database* db = group ? group->GetDataBase() : nullptr;
    if (!db || depth >= parts.size()) return host::kInvalidUID;
    const bool last = depth + 1 == parts.size();
    for (host::UID child : group->Children()) {
        if (const auto* nested = db->Get<host::StyleGroup>(child)) {
            // Sibling groups may share a name: a dead end in the first must not stop the search.
            if (host::EqualNoCase(nested->GetName(), parts[depth]))
                if (host::UID found = TernFindCharStyleInGroup(nested, parts, depth + 1)) return found;
        } else if (const auto* style = db->Get<host::Style>(child)) {
            // Only a style can match the last part; a group matched there recurses past the end
            // and yields nothing.
            if (last && host::EqualNoCase(style->GetName(), parts[depth])) return child;
        }
    }
    return host::kInvalidUID;
}

host::UID TernFindCharStyleByName(const host::TextWorkspace* workspace, const std::wstring& path)
{
    host::Database* db = workspace ? workspace->GetDataBase() : nullptr;
    if (!db) return host::kInvalidUID;
    return TernFindCharStyleInGroup(db->Get<host::StyleGroup>(workspace->CharStyleRoot()), TernSplitStylePath(path), 0);
}
