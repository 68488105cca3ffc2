/*
 * Keeps the plug-ins' translated texts in one process-wide list and looks keys up in it by linear
 * search. A mutex guards the list for registering, dropping and translating.
 */
#include "ui/StringTables.h"

#include "app/Session.h"

#include <mutex>

namespace host {

namespace {

struct StringTable {
    PluginID owner;
    UILanguage language;
    StringTableEntries entries;
};

std::mutex gMutex;
std::vector<StringTable> gTables;

UILanguage CurrentLanguage()
{
    Session* session = Session::Get();
    return session ? session->GetUILanguage() : UILanguage::kEnglish;
}

} // namespace

void RegisterStringTable(PluginID owner, UILanguage language, StringTableEntries entries)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (StringTable& t : gTables) {
        if (t.owner == owner && t.language == language) {
            // Replaced in place, so the table keeps its rank in the lookup order.
            t.entries = std::move(entries);
            return;
        }
    }
    gTables.push_back({owner, language, std::move(entries)});
}

void UnregisterStringTables(PluginID owner)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::erase_if(gTables, [&](const StringTable& t) { return t.owner == owner; });
}

std::wstring TranslateKey(const std::wstring& key)
{
    // Read before the lock is taken, so the session is not called while the mutex is held.
    const UILanguage language = CurrentLanguage();
    std::lock_guard<std::mutex> lock(gMutex);
    for (const StringTable& t : gTables) {
        if (t.language != language) continue;
        // The first match wins, also for a key that a table holds twice. The text is copied out
        // before the lock is released.
        for (const auto& [k, text] : t.entries)
            if (k == key) return text;
    }
    return key;
}

std::wstring ShownText(const PMString& text)
{
    return text.IsTranslatable() ? TranslateKey(text.Text()) : text.Text();
}

} // namespace host
