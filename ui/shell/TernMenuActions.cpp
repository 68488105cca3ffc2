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
        def.position = action.number;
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
