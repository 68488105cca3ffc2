/*
 * Registers the action rows with the host and builds the string tables their text keys refer to.
 * Both halves start from TernActionRows: the actions carry only a key, and
 * RegisterTernStringTables supplies the text for that key in each language. Room and component
 * texts are merged into the same tables.
 */
#include "TernMenuActions.h"

#include "OvTranslate.h"
#include "TernActionRows.h"
#include "TernIDs.h"
#include "TernRoomRegistration.h"
#include "ui/ActionTable.h"
#include "ui/StringTables.h"

#include <boost/locale/generator.hpp>

#include <algorithm>

namespace {

const wchar_t* const kMenuPath = L"Main:&Tern";

// The texts the action component shows itself.
const std::pair<const wchar_t*, const wchar_t*> kComponentTexts[] = {
    {L"0x186200kOvLx4IDCSAboutBoxStringKey", L"Tern, the page-layout client of the editorial system."},
    {L"0x186200kOvLx4IDCSEnableTagMarksMenuItemKey", L"Show Tag Marks"},
    {L"0x186200kOvLx4IDCSDisableTagMarksMenuItemKey", L"Hide Tag Marks"},
};

// The lowest number of the rows of `group`: the entry with a line above it.
int32_t FirstOfGroup(const std::vector<const TernActionRow*>& rows, TernMenuGroup group)
{
    // The first match is the lowest number only because the rows come sorted by number.
    for (const TernActionRow* row : rows) // by number
        if (row->group == group)
            return row->number;
    return -1;
}

// Only wide-character facets are generated, as the texts are wide strings. The single domain added
// is also the default one for lookups.
std::locale CatalogueLocale(const std::string& language, const std::string& catalogues)
{
    boost::locale::generator gen;
    gen.characters(boost::locale::wchar_t_facet);
    gen.add_messages_path(catalogues);
    gen.add_messages_domain("TernClient");
    return gen.generate(std::locale::classic(), language);
}

} // namespace

std::vector<const TernActionRow*> TernMenuActions() { return TernActionRows(); }

std::vector<std::string> RegisterTernMenuActions(host::PluginID owner)
{
    // Clearing the owner's earlier actions first lets this run again without leaving old entries
    // behind.
    host::UnregisterActions(owner);
    std::vector<std::string> refused;
    const std::vector<const TernActionRow*> rows = TernActionRows();
    for (const TernActionRow* action : rows) {
        host::ActionDefinition def;
        def.action = host::ActionID(tern::kTernDeskPrefix + static_cast<uint32_t>(action->number));
        def.menuPath = action->inMenu ? kMenuPath : L"";
        def.text = action->key;
        def.component = tern::kTernActionComponentBoss;
        const auto group = static_cast<int32_t>(action->group);
        // Sorts by group, then by number: group 2 with number 45 gives 2045. Groups stay apart as
        // long as numbers are below 1000.
        def.position = static_cast<double>(group * 1000 + action->number);
        // A line goes above the first row of a group; the about group and the rows without a group
        // get none.
        def.separatorAbove = action->group != TernMenuGroup::kAbout && action->group != TernMenuGroup::kNone &&
                             FirstOfGroup(rows, action->group) == action->number;
        if (action->startsDisabled)
            def.defaultState = host::kActionDisabled;
        // An empty text means the action was taken. A refusal is collected and the loop goes on
        // with the remaining rows.
        if (std::string error = host::RegisterAction(owner, def); !error.empty())
            refused.push_back(error);
    }
    return refused;
}

// Row texts go in first and unchecked. A component or room text is added only if its key is not
// there yet, so on a shared key the earlier text wins and those additions cause no duplicates.
std::vector<std::pair<std::wstring, std::wstring>> TernMenuTexts()
{
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    for (const TernActionRow* action : TernActionRows())
        texts.emplace_back(action->key, action->english);
    std::vector<std::pair<const wchar_t*, const wchar_t*>> others(std::begin(kComponentTexts),
                                                                  std::end(kComponentTexts));
    for (const TernRoomText& text : TernRoomTexts()) // the rooms' palette titles and tool names
        others.emplace_back(text.key, text.english);
    for (const auto& [key, english] : others)
        if (std::none_of(texts.begin(), texts.end(), [&](const auto& t) { return t.first == key; }))
            texts.emplace_back(key, english);
    return texts;
}

void RegisterTernStringTables(host::PluginID owner, const std::string& catalogues)
{
    const std::pair<host::UILanguage, const char*> languages[] = {{host::UILanguage::kEnglish, "en"},
                                                                  {host::UILanguage::kSpanish, "es"}};
    // English passes through its own catalogue too, so its texts can differ from the ones in the
    // code.
    for (const auto& [language, name] : languages) {
        const std::locale locale = CatalogueLocale(name, catalogues);
        host::StringTableEntries entries;
        for (const auto& [key, english] : TernMenuTexts())
            entries.emplace_back(key, Translate(english.c_str(), locale));
        host::RegisterStringTable(owner, language, std::move(entries));
    }
}
