// TernDesk's entries in the host's action table, their texts in both UI languages, and
// the presets entry reached through the host's action manager.
#include "DemoDeskSession.h"
#include "LxActionComponent.h"
#include "OvPresetsDialog.h"
#include "PrivilegesAnswer.h"
#include "TernActionRows.h"
#include "TernIDs.h"
#include "TernMenuActions.h"
#include "TernPrivileges.h"
#include "ui/ActionManager.h"
#include "ui/ActionMenuBar.h"
#include "ui/HostEditActions.h"
#include "document/LxDocument.h"
#include "app/Session.h"
#include "ui/ActionTable.h"
#include "ui/StringTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace menuactionstest {

host::ActionID Action(int n) { return host::ActionID(tern::kTernDeskPrefix + static_cast<uint32_t>(n)); }

// Every action of the action component is in the table, answered by TernDesk's component,
// in the Tern menu in the order of its number (the second about entry, the inert action
// and the two sidecar actions run from scripts only).
TEST(MenuActions, EveryActionOfTheComponentIsInTheTernMenu)
{
    terntest::DeskSession desk;
    const std::vector<int> numbers = {0,  2,  12, 13, 14, 15, 16, 17, 19, 21,  25,  27,  34,  35,  49,  57,
                                      58, 63, 64, 70, 71, 72, 73, 74, 93, 94,  95,  96,  97,  99,  102, 103,
                                      104, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 120, 121,
                                      0xE0, 0xE1};
    const host::ActionTable& table = host::ActionTable::Current();
    std::vector<int> inMenu;
    for (const host::ActionTable::Entry& e : table.Entries())
        if (e.owner == host::PluginID(tern::kTernDeskPrefix) && !e.def.menuPath.empty()) {
            EXPECT_EQ(e.def.menuPath, L"Main:&Tern");
            inMenu.push_back(static_cast<int>(e.def.action.Get() - tern::kTernDeskPrefix));
        }
    std::vector<int> expectedMenu;
    for (int n : numbers) {
        SCOPED_TRACE(n);
        const host::ActionTable::Entry* e = table.Find(Action(n));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->def.component, tern::kTernActionComponentBoss);
        if (n != 2 && n != 108 && n != 0xE0 && n != 0xE1)
            expectedMenu.push_back(n);
    }
    EXPECT_EQ(inMenu, expectedMenu);
    EXPECT_EQ(TernMenuActions().size(), numbers.size());

    // Registering again replaces the earlier registrations.
    EXPECT_TRUE(RegisterTernMenuActions(host::PluginID(tern::kTernDeskPrefix)).empty());
}

// The Tern menu as the host shows it: groups below lines, and without a checked-out
// document the entries that would do nothing are greyed and refuse to run.
TEST(MenuActions, TernMenuGroupsAndEntriesThatWouldDoNothingGreyed)
{
    terntest::DeskSession desk;
    host::ActionMenuBar bar;
    const juce::StringArray names = bar.getMenuBarNames();
    const int index = names.indexOf("Tern");
    ASSERT_GE(index, 0);
    std::vector<std::string> shown;
    std::map<std::string, bool> enabled;
    const juce::PopupMenu menu = bar.getMenuForIndex(index, names[index]);
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        shown.push_back(item.isSeparator ? "---" : item.text.toStdString());
        if (!item.isSeparator)
            enabled[item.text.toStdString()] = item.isEnabled;
    }
    // Eight groups: seven lines, none first or last, never two in a row.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "---"), 7);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front(), "---");
    EXPECT_NE(shown.back(), "---");
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end(),
                                 [](const std::string& a, const std::string& b) { return a == "---" && b == "---"; }),
              shown.end());
    // The front document's check-ins, undo and merge form one group after "About". An
    // entry shows its key's text in whatever string tables the process holds (none, or
    // those an earlier test's plug-in load left), without the menu's '&' marks.
    auto key = [](int n) {
        for (const TernActionRow* e : TernMenuActions())
            if (e->number == n) {
                std::wstring shown = host::TranslateKey(e->key);
                shown.erase(std::remove(shown.begin(), shown.end(), L'&'), shown.end());
                return juce::String(shown.c_str()).toStdString();
            }
        return std::string();
    };
    const std::vector<std::string> checkIns(shown.begin(), shown.begin() + std::min<size_t>(shown.size(), 11));
    EXPECT_EQ(checkIns, (std::vector<std::string>{key(0), "---", key(12), key(13), key(14), key(15), key(16),
                                                  key(17), key(19), key(64), "---"}));

    for (const int greyed : {12, 13, 14, 15, 16, 17, 19, 27, 49, 64, 104, 116, 120, 121}) {
        SCOPED_TRACE(greyed);
        ASSERT_EQ(enabled.count(key(greyed)), 1u);
        EXPECT_FALSE(enabled[key(greyed)]);
    }
    EXPECT_TRUE(enabled[key(0)]);
    EXPECT_FALSE(host::ActionManager::InvokeAction(Action(14)));
}

// A read-only checked-out document closes from the host's File > Close.
TEST(MenuActions, ReadOnlyCheckedOutDocumentCloses)
{
    terntest::DeskSession desk;
    LxDocument document = desk.NewSavedDocument(desk.home.Path() / "ro" / "Pages.indd");
    ASSERT_TRUE(document.SetDocumentId(42));
    document.SetKind(1);
    document.SetReadOnly(true);
    document.SetEiInfo(7, 7, 0, true, true);
    ASSERT_TRUE(document.Save());
    host::Database* db = document.GetUIDRef().db;
    ASSERT_EQ(host::Session::Get()->GetFrontDocument().db, db);
    EXPECT_TRUE(host::ActionManager::ActionState(host::kCloseAction).IsEnabled());
    ASSERT_TRUE(host::ActionManager::InvokeAction(host::kCloseAction));
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    EXPECT_TRUE(std::none_of(open.begin(), open.end(), [db](const KdDocument& d) { return d.GetUIDRef().db == db; }));
}

// The string table gives every key a text of its own in English and in Spanish, from the
// message catalogues.
TEST(MenuActions, TextsInEnglishAndSpanish)
{
    terntest::DeskSession desk;
    const host::PluginID owner(tern::kTernDeskPrefix);
    RegisterTernStringTables(owner, std::string(TERN_BINARY_DIR) + "/locale");
    struct Unregister {
        host::PluginID owner;
        ~Unregister() { host::UnregisterStringTables(owner); }
    } unregister{owner};

    const struct {
        host::UILanguage language;
        const wchar_t* presets;
        const wchar_t* tagMarks;
        const wchar_t* noteTool;
    } languages[] = {{host::UILanguage::kEnglish, L"PDF Presets...", L"Show Tag Marks", L"Note"},
                     {host::UILanguage::kSpanish, L"Ajustes PDF...", L"Mostrar marcas de etiqueta", L"Nota"}};
    for (const auto& l : languages) {
        desk.session.SetUILanguage(l.language);
        EXPECT_EQ(host::TranslateKey(L"0x186200kTernPresetsMenuKey"), l.presets);
        EXPECT_EQ(host::TranslateKey(L"0x186200kOvLx4IDCSEnableTagMarksMenuItemKey"), l.tagMarks);
        // The tool box shows the overlay tools' names, not their keys.
        EXPECT_EQ(host::TranslateKey(L"0x186200kAnnotTextToolStringKey"), l.noteTool);
        for (const auto& [key, english] : TernMenuTexts()) {
            const std::wstring shown = host::TranslateKey(key);
            EXPECT_NE(shown, key);
            if (l.language == host::UILanguage::kEnglish) {
                EXPECT_EQ(shown, english);
            } else if (english != L"Tern") {
                EXPECT_NE(shown, english) << juce::String(english.c_str());
            }
        }
    }
    desk.session.SetUILanguage(host::UILanguage::kEnglish);
}

// The presets entry is enabled for a user with privilege 620, online and not killed, and
// runs the presets dialog titled "Tern Presets" at 415 x 300, not resizable.
TEST(MenuActions, PresetsEntryFollowsItsPrivilegeAndRunsTheDialog)
{
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "not granted");
        terntest::DemoDeskSession demo;
        ASSERT_TRUE(demo.loggedIn);
        // TernCore loads the privileges as the user its own login data names.
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer({{granted ? 620 : 1055, 0}}));
        TernPrivileges::Instance().Open();
        struct Close {
            ~Close() { TernPrivileges::Instance().Close(); }
        } close;
        TernPrivileges::Instance().Load();

        const host::ActionID presets = Action(70);
        EXPECT_EQ(host::ActionManager::ActionState(presets).IsEnabled(), granted);
        for (const auto& [offline, killed] : {std::pair{true, false}, std::pair{false, true}}) {
            host::ActionStateList list;
            list.Add(presets, 5);
            LxActionComponent::UpdateStates(host::ActionContext::Current(), &list, offline, killed);
            EXPECT_EQ(list.GetNthActionState(0), host::kActionDisabled);
        }

        bool shown = false;
        demo.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
            auto* dialog = dynamic_cast<OvPresetsDialog*>(&content);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 415, 300));
            ASSERT_FALSE(dialog->GetEntries().empty());
            EXPECT_EQ(dialog->GetEntries()[0].name, L"Press");
            auto* exit = terntest::FindChild<juce::TextButton>(content, "exitButton");
            ASSERT_NE(exit, nullptr);
            dialog->buttonClicked(exit);
        };
        EXPECT_EQ(host::ActionManager::InvokeAction(presets), granted);
        EXPECT_EQ(shown, granted);
        ASSERT_EQ(demo.desk.dialogs.calls.size(), granted ? 1u : 0u);
        if (granted) {
            EXPECT_EQ(demo.desk.dialogs.calls[0].dialogTitle, L"Tern Presets");
            EXPECT_FALSE(demo.desk.dialogs.calls[0].resizable);
        }
    }
}

} // namespace menuactionstest
