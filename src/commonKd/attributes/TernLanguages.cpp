/*
 * Resolves a language to its UID in a document, by ID or by name, in one order: the document's own
 * list, then the application's list as the source for an add command, then the document's list
 * again for the UID the command made.
 */
#include "attributes/TernLanguages.h"

#include "model/TextCmds.h"

#include <algorithm>

using namespace host;

UID FindOrAddLanguageById(const UIDRef& doc, int16_t id)
{
    if (!doc.db || !TextModel::GetWorkspace(doc.db)) return kInvalidUID;
    if (UID have = TextModel::FindLanguage(doc.db, id)) return have;
    const auto& app = TextModel::ApplicationLanguages();
    // An ID the application does not list ends here, before the command, so the document stays
    // unchanged.
    if (std::none_of(app.begin(), app.end(), [&](const auto& l) { return l.first == id; })) return kInvalidUID;
    if (TextCmds::AddLanguage(doc.db, id) != kSuccess) return kInvalidUID;
    return TextModel::FindLanguage(doc.db, id);
}

UID FindOrAddLanguageByName(const UIDRef& doc, const std::wstring& name)
{
    if (!doc.db || !TextModel::GetWorkspace(doc.db)) return kInvalidUID;
    if (UID have = TextModel::FindLanguageByName(doc.db, name)) return have;
    const auto& app = TextModel::ApplicationLanguages();
    // Entries with ID 0 are passed over, so a name that only such an entry bears is not added.
    auto it = std::find_if(app.begin(), app.end(), [&](const auto& l) { return l.first != 0 && l.second == name; });
    if (it == app.end()) return kInvalidUID;
    if (TextCmds::AddLanguage(doc.db, it->first) != kSuccess) return kInvalidUID;
    return TextModel::FindLanguageByName(doc.db, name);
}
