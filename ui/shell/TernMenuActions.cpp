#include "TernMenuActions.h"

#include "OvTranslate.h"
#include "TernIDs.h"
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
    {L"0x186200kTernObjectPropertyPaletteKey", L"Object Properties"},
    {L"0x186200kTernDAMPaletteKey", L"Digital Assets"}, // the digital-asset palette's title
    {L"0x186200kTernContentPaletteTitleKey", L"EI Content"},
    {L"0x186200kOvAnnotPaletteTitleKey", L"Annotations"},
    {L"0x186200kTernAutotagPaletteTitleKey", L"Autotag"},
    {L"0x186200kTernTemplateBoxPaletteTitleKey", L"Template Box"},
    {L"0x186200kTernToolInfoPaletteTitleKey", L"Tool Info"},
    {L"0x186200kTernImportPaletteTitleKey", L"Import"},
    // The overlay tools' names, which the host's tool box shows.
    {L"0x186200kAnnotSelectToolStringKey", L"Annotation Select"},
    {L"0x186200kAnnotSketchToolStringKey", L"Sketch"},
    {L"0x186200kAnnotTextToolStringKey", L"Note"},
    {L"0x186200kTernAutotagSelectToolStringKey", L"Region Select"},
    {L"0x186200kTernAutotagToolStringKey", L"Region"},
};

// The menu's groups, top to bottom, each below a line: the entries of one group share a
// subject and mostly their enabling rule (the check-ins, undo and merge of the front
// document; those of all documents; the selection and its EIs; the document's own tasks;
// the tag display; the layers and marks shown; the session).
const std::vector<std::vector<int>> kMenuGroups = {
    {0, 2},
    {12, 13, 14, 15, 16, 17, 19, 64},
    {116, 117},
    {25, 73, 94, 95, 96, 97, 111, 112, 113, 114, 115},
    {27, 49, 57, 74, 102, 103, 104, 109, 110, 120, 121},
    {21, 34, 35},
    {58, 63, 93, 99},
    {70, 71, 72},
};

// The group of an action; the last group + 1 for one that is in none (script-only).
size_t MenuGroup(int number)
{
    for (size_t g = 0; g < kMenuGroups.size(); ++g)
        if (std::find(kMenuGroups[g].begin(), kMenuGroups[g].end(), number) != kMenuGroups[g].end())
            return g;
    return kMenuGroups.size();
}

// Actions whose state the component leaves to the host unless a checked-out (or styles)
// document decides it: without one they would do nothing, so they start disabled.
constexpr int kDisabledUntilDecided[] = {12, 13, 14, 15, 16, 17, 19, 27, 49, 64, 104, 120, 121};

std::locale CatalogueLocale(const std::string& language, const std::string& catalogues)
{
    boost::locale::generator gen;
    gen.characters(boost::locale::wchar_t_facet);
    gen.add_messages_path(catalogues);
    gen.add_messages_domain("TernClient");
    return gen.generate(std::locale::classic(), language);
}

} // namespace

const std::vector<TernMenuEntry>& TernMenuActions()
{
    static const std::vector<TernMenuEntry> actions = {
        {0, L"0x186200kTernAboutMenuKey", L"About Tern...", true},
        {2, L"0x186200kTernAbout2MenuKey", L"About Tern...", false},
        {12, L"0x186200kTernCheckInLayoutMenuKey", L"Check In Layout", true},
        {13, L"0x186200kTernCheckInContentMenuKey", L"Check In Content", true},
        {14, L"0x186200kTernCheckInAllMenuKey", L"Check In All", true},
        {15, L"0x186200kTernCheckInLayoutKeepMenuKey", L"Check In Layout and Keep", true},
        {16, L"0x186200kTernCheckInContentKeepMenuKey", L"Check In Content and Keep", true},
        {17, L"0x186200kTernCheckInAllKeepMenuKey", L"Check In All and Keep", true},
        {19, L"0x186200kTernUndoCheckOutMenuKey", L"Undo Check Out", true},
        {21, L"0x186200kOvLx4IDCSEnableTagMarksMenuItemKey", L"Show Tag Marks", true},
        {25, L"0x186200kTernCommitEIMenuKey", L"Commit EI", true},
        {27, L"0x186200kTernPreviewsPendingMenuKey", L"Mark Previews Pending", true},
        {34, L"0x186200kTernContinueTagMenuKey", L"Continue Tag", true},
        {35, L"0x186200kTernShowUntaggedTextMenuKey", L"Show Untagged Text", true},
        {49, L"0x186200kTernProcessDamImagesMenuKey", L"Process DAM Images", true},
        {57, L"0x186200kTernUpdateDamImagesMenuKey", L"Update DAM Images", true},
        {58, L"0x186200kTernShowRedPageMenuKey", L"Show Red Page", true},
        {63, L"0x186200kTernShowAnnotLayerMenuKey", L"Show Annotations Layer", true},
        {64, L"0x186200kTernMergeLastVersionMenuKey", L"Merge Last Version", true},
        {70, L"0x186200kTernPresetsMenuKey", L"PDF Presets...", true},
        {71, L"0x186200kTernLocalLoginMenuKey", L"Local Login...", true},
        {72, L"0x186200kTernLocalLogoutMenuKey", L"Local Logout", true},
        {73, L"0x186200kTernCreateEIMenuKey", L"Create EI...", true},
        {74, L"0x186200kTernSaveOwnCopyMenuKey", L"Save Own Copy", true},
        {93, L"0x186200kTernShowInsertionPointsMenuKey", L"Show Insertion Points", true},
        {94, L"0x186200kTernCheckOutSelectionMenuKey", L"Check Out Selection", true},
        {95, L"0x186200kTernCheckOutSelectionLayoutMenuKey", L"Check Out Selection Layout", true},
        {96, L"0x186200kTernCheckOutSelectionContentMenuKey", L"Check Out Selection Content", true},
        {97, L"0x186200kTernDetachEIMenuKey", L"Detach EI", true},
        {99, L"0x186200kTernShowAutotagLayerMenuKey", L"Show Autotag Layer", true},
        {102, L"0x186200kTernAutotagDocumentMenuKey", L"Autotag Document", true},
        {103, L"0x186200kTernUpdateDocumentStylesMenuKey", L"Update Document Styles", true},
        {104, L"0x186200kTernCheckDeletedObjectsMenuKey", L"Check Deleted Objects", true},
        {108, L"0x186200kTernInertMenuKey", L"Tern", false},
        {109, L"0x186200kTernImportDocumentStylesMenuKey", L"Import Document Styles", true},
        {110, L"0x186200kTernExportAndOpenMenuKey", L"Export and Open", true},
        {111, L"0x186200kTernSelectCurrentEIMenuKey", L"Select Current EI", true},
        {112, L"0x186200kTernCreateInsertionPointMenuKey", L"Create Insertion Point", true},
        {113, L"0x186200kTernRemoveBoxesMenuKey", L"Remove Boxes from EI", true},
        {114, L"0x186200kTernRemoveGroupedBoxesMenuKey", L"Remove Grouped Boxes from EI", true},
        {115, L"0x186200kTernSelectionTagInfoMenuKey", L"Selection Tag Info", true},
        {116, L"0x186200kTernCheckInAllDocumentsMenuKey", L"Check In All Documents", true},
        {117, L"0x186200kTernUndoCheckOutAllDocumentsMenuKey", L"Undo Check Out of All Documents", true},
        {120, L"0x186200kTernVerifyTagsMenuKey", L"Verify Tags", true},
        {121, L"0x186200kTernCleanInsertionPointsMenuKey", L"Clean Insertion Points", true},
        {0xE0, L"0x186200kTernSaveSidecarsActionKey", L"Save Sidecar Files", false},
        {0xE1, L"0x186200kTernLoadSidecarsActionKey", L"Load Sidecar Files", false},
    };
    return actions;
}

std::vector<std::string> RegisterTernMenuActions(host::PluginID owner)
{
    host::UnregisterActions(owner);
    std::vector<std::string> refused;
    for (const TernMenuEntry& action : TernMenuActions()) {
        host::ActionDefinition def;
        def.action = host::ActionID(tern::kTernDeskPrefix + static_cast<uint32_t>(action.number));
        def.menuPath = action.inMenu ? kMenuPath : L"";
        def.text = action.key;
        def.component = tern::kTernActionComponentBoss;
        const size_t group = MenuGroup(action.number);
        def.position = static_cast<double>(group * 1000 + static_cast<size_t>(action.number));
        def.separatorAbove = group > 0 && group < kMenuGroups.size() && kMenuGroups[group].front() == action.number;
        if (std::find(std::begin(kDisabledUntilDecided), std::end(kDisabledUntilDecided), action.number) !=
            std::end(kDisabledUntilDecided))
            def.defaultState = host::kActionDisabled;
        if (std::string error = host::RegisterAction(owner, def); !error.empty())
            refused.push_back(error);
    }
    return refused;
}

std::vector<std::pair<std::wstring, std::wstring>> TernMenuTexts()
{
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    for (const TernMenuEntry& action : TernMenuActions())
        texts.emplace_back(action.key, action.english);
    for (const auto& [key, english] : kComponentTexts)
        if (std::none_of(texts.begin(), texts.end(), [&](const auto& t) { return t.first == key; }))
            texts.emplace_back(key, english);
    return texts;
}

void RegisterTernStringTables(host::PluginID owner, const std::string& catalogues)
{
    const std::pair<host::UILanguage, const char*> languages[] = {{host::UILanguage::kEnglish, "en"},
                                                                  {host::UILanguage::kSpanish, "es"}};
    for (const auto& [language, name] : languages) {
        const std::locale locale = CatalogueLocale(name, catalogues);
        host::StringTableEntries entries;
        for (const auto& [key, english] : TernMenuTexts())
            entries.emplace_back(key, Translate(english.c_str(), locale));
        host::RegisterStringTable(owner, language, std::move(entries));
    }
}
