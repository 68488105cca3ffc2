// The presets dialog against the demo store (server preset "Press", version 1) and the
// session's workspace presets, with the host's preset editor hook set by the tests.
#include "DemoDeskSession.h"
#include "OvPresetsDialog.h"
#include "SCObjectCommands.h"
#include "TernServerCall.h"
#include "output/PdfPresets.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace presetsdialogtest {

using Row = std::tuple<int, std::wstring, int, int>; // server id, name, version, workspace index

// The demo store loaded and its user logged in; the workspace holds MARLET (made by the
// host), "Preset 9", "preset 10" and a "Press" of its own besides the standard presets.
struct PresetsDesk {
    terntest::DemoDeskSession demo;
    terntest::DeskSession& desk = demo.desk;
    bool loggedIn = demo.loggedIn;

    PresetsDesk()
    {
        for (const wchar_t* name : {L"Preset 9", L"preset 10", L"Press"}) {
            host::PdfExportPreset preset = host::PdfPresets::BuiltIn()[3];
            preset.name = name;
            preset.settings.SetDescription(std::wstring(L"Own ") + name);
            EXPECT_EQ(host::PdfPresets::AddPreset(preset), host::kSuccess);
        }
        static_cast<void>(terntest::DeskCommandsReceived());
    }
    ~PresetsDesk() { host::PdfPresets::SetEditor(nullptr); }

    static std::vector<Row> Rows(const OvPresetsDialog& dialog)
    {
        std::vector<Row> rows;
        for (const auto& e : dialog.GetEntries())
            rows.emplace_back(e.serverId, e.name, e.version, e.workspaceIndex);
        return rows;
    }
    static std::vector<std::wstring> Names(const OvPresetsDialog& dialog)
    {
        std::vector<std::wstring> names;
        for (const auto& e : dialog.GetEntries())
            names.push_back(e.name);
        return names;
    }
    static juce::TableListBox& Table(OvPresetsDialog& dialog)
    {
        return *terntest::FindChild<juce::TableListBox>(dialog, "Presets Table");
    }
    static juce::Button& Button(OvPresetsDialog& dialog, const char* name)
    {
        return *terntest::FindChild<juce::TextButton>(dialog, name);
    }
    // (Add, Edit) enabled.
    static std::pair<bool, bool> Buttons(OvPresetsDialog& dialog)
    {
        return {Button(dialog, "addButton").isEnabled(), Button(dialog, "editButton").isEnabled()};
    }
    // Selects the row of that name.
    static void Select(OvPresetsDialog& dialog, const std::wstring& name)
    {
        const auto names = Names(dialog);
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << juce::String(name.c_str());
        Table(dialog).selectRow(static_cast<int>(at - names.begin()));
    }
    // A click on an enabled button.
    static void Click(OvPresetsDialog& dialog, const char* name)
    {
        juce::Button& button = Button(dialog, name);
        ASSERT_TRUE(button.isEnabled()) << name;
        dialog.buttonClicked(&button);
    }
};

// The workspace index of a preset of the session's list.
int WorkspaceIndex(const std::wstring& name) { return host::PdfPresets::List()->IndexOf(name); }

TEST(PresetsDialog, ListsServerPresetsThenTheWorkspacesOwnWithNothingSelected)
{
    PresetsDesk env;
    ASSERT_TRUE(env.loggedIn);
    OvPresetsDialog dialog;
    EXPECT_EQ(dialog.getWidth(), 415);
    EXPECT_EQ(dialog.getHeight(), 300);
    // The workspace's own "Press" is the server's; each other keeps its place in the whole
    // workspace list, which is the one the upload exports from.
    EXPECT_EQ(PresetsDesk::Rows(dialog), (std::vector<Row>{{6, L"Press", 1, -1},
                                                           {0, L"MARLET", 0, WorkspaceIndex(L"MARLET")},
                                                           {0, L"Preset 9", 0, WorkspaceIndex(L"Preset 9")},
                                                           {0, L"preset 10", 0, WorkspaceIndex(L"preset 10")}}));
    EXPECT_GT(WorkspaceIndex(L"MARLET"), 0);
    EXPECT_EQ(PresetsDesk::Table(dialog).getSelectedRow(), -1);
    EXPECT_EQ(PresetsDesk::Buttons(dialog), std::make_pair(false, false));
    EXPECT_TRUE(PresetsDesk::Button(dialog, "exitButton").isEnabled());
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{113});

    // A workspace row offers Add, a server row Edit.
    PresetsDesk::Select(dialog, L"MARLET");
    EXPECT_EQ(PresetsDesk::Buttons(dialog), std::make_pair(true, false));
    PresetsDesk::Select(dialog, L"Press");
    EXPECT_EQ(PresetsDesk::Buttons(dialog), std::make_pair(false, true));
    PresetsDesk::Table(dialog).deselectAllRows();
    EXPECT_EQ(PresetsDesk::Buttons(dialog), std::make_pair(false, false));

    // Exit ends the dialog with 0.
    env.desk.dialogs.OnDialog = [](OvJuceDialogComponent& d) {
        auto& presets = dynamic_cast<OvPresetsDialog&>(d);
        PresetsDesk::Click(presets, "exitButton");
    };
    env.desk.dialogs.answers = {5};
    EXPECT_EQ(RunModalDialog(dialog, L"Tern Presets", false), 0);
}

// "Name" clicked twice: Z to A, then A to Z, in natural order whatever the case; the
// selected preset stays selected.
TEST(PresetsDialog, NameHeaderSortsDownThenUpInNaturalOrder)
{
    PresetsDesk env;
    ASSERT_TRUE(env.loggedIn);
    OvPresetsDialog dialog;
    PresetsDesk::Select(dialog, L"Preset 9");
    juce::TableHeaderComponent& header = PresetsDesk::Table(dialog).getHeader();
    const std::vector<std::vector<std::wstring>> expected = {
        {L"Press", L"preset 10", L"Preset 9", L"MARLET"},
        {L"MARLET", L"Preset 9", L"preset 10", L"Press"},
    };
    for (const auto& order : expected) {
        header.columnClicked(1, {});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50); // the header reports later
        EXPECT_EQ(PresetsDesk::Names(dialog), order);
        const int selected = PresetsDesk::Table(dialog).getSelectedRow();
        ASSERT_GE(selected, 0);
        EXPECT_EQ(PresetsDesk::Names(dialog)[static_cast<size_t>(selected)], L"Preset 9");
    }
    const OvPresetsDialog::PresetEntry low{1, "a", L"a", 1, -1}, high{2, "b", L"b", 2, -1};
    EXPECT_TRUE(OvPresetsDialog::ComparePresets(high, low, 2, true));
    EXPECT_FALSE(OvPresetsDialog::ComparePresets(low, high, 2, true));
    EXPECT_TRUE(OvPresetsDialog::ComparePresets(low, high, 2, false));
}

// Add uploads the selected workspace preset (its own settings) as a new server preset; the
// reloaded list shows it with its version, and nothing is selected any more.
TEST(PresetsDialog, AddUploadsThePresetAndReloadsWithoutSelection)
{
    PresetsDesk env;
    ASSERT_TRUE(env.loggedIn);
    OvPresetsDialog dialog;
    static_cast<void>(terntest::DeskCommandsReceived());
    PresetsDesk::Select(dialog, L"Preset 9");
    PresetsDesk::Click(dialog, "addButton");
    EXPECT_EQ(terntest::DeskCommandsReceived(), (std::vector<int>{114, 113}));
    EXPECT_EQ(PresetsDesk::Rows(dialog), (std::vector<Row>{{6, L"Press", 1, -1},
                                                           {7, L"Preset 9", 1, -1},
                                                           {0, L"MARLET", 0, WorkspaceIndex(L"MARLET")},
                                                           {0, L"preset 10", 0, WorkspaceIndex(L"preset 10")}}));
    EXPECT_EQ(PresetsDesk::Table(dialog).getSelectedRow(), -1);
    EXPECT_EQ(PresetsDesk::Buttons(dialog), std::make_pair(false, false));
    EXPECT_TRUE(env.desk.Messages().empty());

    // What arrived is that preset's own settings.
    SCGetPresets uploaded;
    uploaded.SetPresetId(7);
    uploaded.SetWithoutFiles(false);
    TernServerCall call;
    ASSERT_TRUE(call.Execute(uploaded, nullptr, ShowErrors::No));
    SDPresetInfo preset;
    ASSERT_TRUE(uploaded.GetPreset(0, preset));
    int count = 0;
    const unsigned char* bytes = preset.GetFileContents(count);
    ASSERT_NE(bytes, nullptr);
    const std::string file(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    EXPECT_NE(file.find("Own Preset 9"), std::string::npos) << file;
}

// A refused upload is told with the manager's reason; the preset stays a workspace row.
// A server row of version 0 offers Add, which then only reloads.
TEST(PresetsDialog, FailedAddIsToldAndVersionZeroServerRowOnlyReloads)
{
    PresetsDesk env;
    ASSERT_TRUE(env.loggedIn);
    OvPresetsDialog dialog;
    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 9;
    refusal.errorText = L"Preset refused";
    terntest::DeskServer().Queue(114, refusal);
    PresetsDesk::Select(dialog, L"MARLET");
    PresetsDesk::Click(dialog, "addButton");
    ASSERT_EQ(env.desk.dialogs.calls.size(), 1u);
    EXPECT_EQ(env.desk.dialogs.calls[0].function, "ShowMessage");
    EXPECT_EQ(env.desk.dialogs.calls[0].icon, 2);
    EXPECT_EQ(env.desk.dialogs.calls[0].title, juce::String("Error adding preset: Error 9: Preset refused"));
    EXPECT_EQ(std::get<0>(PresetsDesk::Rows(dialog)[1]), 0);
    EXPECT_EQ(PresetsDesk::Buttons(dialog), std::make_pair(false, false));

    ternpeers::StandinAnswer draft;
    draft.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(5);
        record->SetIntAt(0, 8);
        record->SetStringAt(1, L"Draft");
        record->SetIntAt(2, 0);
        record->SetIntAt(3, 0);
        record->SetIntAt(4, 0);
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    terntest::DeskServer().Queue(113, draft);
    OvPresetsDialog drafts;
    PresetsDesk::Select(drafts, L"Draft");
    EXPECT_EQ(PresetsDesk::Buttons(drafts), std::make_pair(true, false));
    static_cast<void>(terntest::DeskCommandsReceived());
    PresetsDesk::Click(drafts, "addButton");
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{113});
}

// Edit installs the server preset, lets the host's editor change it and uploads the change
// as the next version; an edit the editor reports unchanged uploads nothing; a failed sync
// is told with the manager's reason. Each reloads without selection.
TEST(PresetsDialog, EditUploadsWhatTheEditorChanged)
{
    const struct {
        const char* name;
        bool changed;
        bool failing;
        std::vector<int> commands;
        int version;
    } cases[] = {
        {"changed", true, false, {113, 113, 114, 113, 113, 113}, 2}, // sync (info, file), upload, sync, reload
        {"unchanged", false, false, {113, 113, 113}, 1},
        {"sync fails", true, true, {113, 113}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresetsDesk env;
        ASSERT_TRUE(env.loggedIn);
        int edits = 0;
        host::PdfPresets::SetEditor([&](host::PdfExportPreset& preset, int32_t) {
            ++edits;
            preset.settings.SetNumber("ColorImageResolution", 72);
            return c.changed;
        });
        OvPresetsDialog dialog;
        PresetsDesk::Select(dialog, L"Press");
        if (c.failing) {
            ternpeers::StandinAnswer down;
            down.errorCode = 3;
            down.errorText = L"No such preset";
            terntest::DeskServer().Queue(113, down);
        }
        static_cast<void>(terntest::DeskCommandsReceived());
        PresetsDesk::Click(dialog, "editButton");
        EXPECT_EQ(edits, c.failing ? 0 : 1);
        const std::vector<int> commands = terntest::DeskCommandsReceived();
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(std::get<2>(PresetsDesk::Rows(dialog)[0]), c.version);
        EXPECT_EQ(PresetsDesk::Table(dialog).getSelectedRow(), -1);
        EXPECT_EQ(PresetsDesk::Buttons(dialog), std::make_pair(false, false));
        if (c.failing) {
            ASSERT_EQ(env.desk.dialogs.calls.size(), 1u);
            EXPECT_EQ(env.desk.dialogs.calls[0].title, juce::String("Error editing preset: Error 3: No such preset"));
        } else {
            EXPECT_TRUE(env.desk.dialogs.calls.empty());
        }
    }
}

} // namespace presetsdialogtest
