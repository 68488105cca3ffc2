// The import and check-in dialog of binaries, headless: titles, the toggle rules, the
// validation's order and texts, what a save sends, the name taken from a chosen file, the
// default stages and the check-in's fixed file type; the check-in's holder rules.
#include "AssetsTestSupport.h"
#include "OvImportBinaryDialog.h"
#include "ScriptedDialogBackend.h"
#include "TernBinaryServerActions.h"
#include "TernComboBox.h"

#include <gtest/gtest.h>

#include <map>

namespace binarydialogstest {

using namespace assetstest;
using terntest::FindChild;

// Precondition: the dialog owns a button of this name. A miss is recorded with the name that was
// sought, but the expectation does not leave the function, so the caller still gets a dereferenced
// pointer.
juce::Button& ButtonOf(OvImportBinaryDialog& dialog, const char* name)
{
    juce::Button* button = FindChild<juce::Button>(dialog, name);
    EXPECT_NE(button, nullptr) << name;
    return *button;
}

// Takes the combo by reference, so the name has to exist in the dialog; unlike ButtonOf there is
// no expectation that would print a misspelt one.
TernComboBox& ComboOf(OvImportBinaryDialog& dialog, const char* name) { return *FindChild<TernComboBox>(dialog, name); }

juce::TextEditor& EditorOf(OvImportBinaryDialog& dialog, const char* name)
{
    return *FindChild<juce::TextEditor>(dialog, name);
}

// A click of a toggle or button as the user makes it (listeners told at once).
void Click(OvImportBinaryDialog& dialog, const char* name)
{
    juce::Button& button = ButtonOf(dialog, name);
    // A toggle has to change its state first, and the synchronous notification lets the dialog's
    // rules run before this returns. A plain button has no state to flip, so its click goes
    // straight to the dialog's handler; JUCE's own triggerClick would only post a message that a
    // headless test would have to wait for.
    if (button.getClickingTogglesState())
        button.setToggleState(!button.getToggleState(), juce::sendNotificationSync);
    else
        dialog.buttonClicked(&button);
}

// The enabled state of the widgets the toggles govern, as one text: type combo, stage
// combo, editable "...", same-file toggle, exchange "...".
std::string Enabled(OvImportBinaryDialog& dialog)
{
    std::string out;
    // The order of this list fixes the meaning of each digit in the expected texts: "10111" means
    // that only the second widget, the stage combo, is off.
    for (const char* name : {"cmbFileType", "cbStage", "btChooseEditFile", "opcSameFile", "btChooseExFile"}) {
        juce::Component* child = FindChild<juce::Component>(dialog, name);
        // A widget that is not found counts as '0', the same as a disabled one, so the text has
        // five digits in either case. JUCE's isEnabled also answers false when a parent is
        // disabled.
        out += child && child->isEnabled() ? '1' : '0';
    }
    return out;
}

// Id 0 is an import whatever the check-in flag says; only with a real id does the flag choose
// between checking in and updating.
TEST(BinaryDialogs, Titles)
{
    const std::vector<std::tuple<int, bool, std::wstring>> cases = {
        {0, false, L"Import binary"}, {0, true, L"Import binary"}, {901, true, L"Check in asset"}, {901, false, L"Update asset"}};
    for (const auto& [id, checkIn, title] : cases)
        EXPECT_EQ(OvImportBinaryDialog::Title(id, checkIn), title) << id << " " << checkIn;
}

// Each case opens a fresh dialog, plays its clicks in order and compares the five digits plus the
// state of the same-file toggle. The toggle is compared on its own because the digits tell only
// whether it can be clicked, not whether it is on.
TEST(BinaryDialogs, TogglesKeepTheirRules)
{
    struct Case {
        const char* name;
        std::vector<int> privileges;
        std::vector<const char*> clicks;
        std::string enabled;
        bool sameOn;
    };
    // Three rules meet here. Same file on turns off only the exchange "...", since one file serves
    // both sides. Editable off turns off the first four widgets and clears same file, which gives
    // the exchange "..." back: "00001". Exchange off clears same file as well, and switching it on
    // again does not restore it, so the last case ends with "11111" and the toggle off.
    const std::vector<Case> cases = {
        {"new import", kAllPrivileges, {}, "11111", false},
        {"new import without 1129", {1050}, {}, "10111", false},
        {"same file on", kAllPrivileges, {"opcSameFile"}, "11110", true},
        {"editable off clears same file", kAllPrivileges, {"opcSameFile", "opcEditFile"}, "00001", false},
        {"exchange off", kAllPrivileges, {"opcExcFile"}, "11100", false},
        {"exchange off and on", kAllPrivileges, {"opcSameFile", "opcExcFile", "opcExcFile"}, "11111", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The desk comes before the dialog because it carries the user's privileges: the case
        // without 1129 has no clicks, yet its stage combo is already off once the dialog is built.
        AssetsDesk assets(c.privileges);
        OvImportBinaryDialog dialog(0, false);
        for (const char* click : c.clicks)
            Click(dialog, click);
        EXPECT_EQ(Enabled(dialog), c.enabled);
        EXPECT_EQ(ButtonOf(dialog, "opcSameFile").getToggleState(), c.sameOn);
    }
}

// The refusals are ordered so that each case meets one more demand than the one before: name,
// editable file, file type, stage, exchange file. Validate has to stop at the first demand not
// met, so one message is expected even where several things are still absent. The last two cases
// pass.
TEST(BinaryDialogs, ValidationOrderAndTexts)
{
    AssetsDesk assets;
    const fs::path file = WriteJpeg(assets.Scratch() / "photo.jpg", 40, 30);
    struct Case {
        const char* name;
        std::function<void(OvImportBinaryDialog&, ScriptedChooser&)> setUp;
        const char* refusal; // null: passes
    };
    // Needed only where no file is chosen before the check, because choosing a file fills a blank
    // name by itself.
    auto named = [](OvImportBinaryDialog& d, ScriptedChooser&) { EditorOf(d, "edBinaryName").setText("Harbour"); };
    // The answer must be queued before ChooseFile, which asks the scripted chooser at once. It
    // also turns the blank name into "photo", which is why the cases built on this step get past
    // the name check without calling named.
    auto editable = [&](OvImportBinaryDialog& d, ScriptedChooser& chooser) {
        chooser.answers.push_back(file.wstring());
        d.ChooseFile(OvImportBinaryDialog::Target::kEditable);
    };
    // Type 3 brings a default stage with it, so the cases that use this step get past the stage
    // check without choosing one. The notification must be sent, as the stage follows from the
    // change of type.
    auto typed = [](OvImportBinaryDialog& d, ScriptedChooser&) { ComboOf(d, "cmbFileType").SetSelectedId(3, juce::sendNotificationSync); };
    const std::vector<Case> cases = {
        {"blank name", [](OvImportBinaryDialog& d, ScriptedChooser&) { EditorOf(d, "edBinaryName").setText("   "); },
         "The name cannot be empty."},
        {"no editable file", named, "Select editable file"},
        {"no file type",
         [&](OvImportBinaryDialog& d, ScriptedChooser& s) { editable(d, s); }, "Select file type"},
        {"no stage",
         [&](OvImportBinaryDialog& d, ScriptedChooser& s) {
             editable(d, s);
             // Type 4 rather than 3: it leaves the stage combo without a selection, so validation
             // gets as far as the stage and stops there.
             ComboOf(d, "cmbFileType").SetSelectedId(4, juce::sendNotificationSync); // Draft is no default
         },
         "Select stage"},
        {"no exchange file",
         [&](OvImportBinaryDialog& d, ScriptedChooser& s) { editable(d, s); typed(d, s); }, "Select exchange file"},
        {"exchange off, nothing else asked",
         [&](OvImportBinaryDialog& d, ScriptedChooser& s) {
             named(d, s);
             // With the editable side off, its file, type and stage are no longer asked for; the
             // name and the exchange file are enough to pass.
             Click(d, "opcEditFile");
             s.answers.push_back(file.wstring());
             d.ChooseFile(OvImportBinaryDialog::Target::kExchange);
         },
         nullptr},
        {"same file", [&](OvImportBinaryDialog& d, ScriptedChooser& s) { editable(d, s); typed(d, s); Click(d, "opcSameFile"); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedChooser chooser;
        OvImportBinaryDialog dialog(0, false);
        c.setUp(dialog, chooser);
        // Drops whatever the set-up showed, so that the messages read below come from Validate
        // alone.
        assets.desk.dialogs.calls.clear();
        EXPECT_EQ(dialog.Validate(), c.refusal == nullptr);
        const auto shown = assets.Shown();
        if (c.refusal) {
            // Asserted rather than expected, because the next lines index the first message and
            // the first recorded call.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.refusal);
            EXPECT_EQ(assets.desk.dialogs.calls[0].icon, kOvIconWarning);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

// Whitespace counts as a blank name and is replaced by the file's name without its last extension:
// "harbour.view.jpg" gives "harbour.view", as only ".jpg" is cut. A typed name such as "Kept"
// stays.
TEST(BinaryDialogs, ChosenFileNamesABlankAssetAndKeepsItsFolder)
{
    AssetsDesk assets;
    const fs::path file = WriteJpeg(assets.Scratch() / "sub dir" / "harbour.view.jpg", 40, 30);
    for (const auto& [typed, expected] : std::vector<std::pair<juce::String, juce::String>>{
             {"  ", "harbour.view"}, {"Kept", "Kept"}}) {
        ScriptedChooser chooser;
        chooser.answers.push_back(file.wstring());
        OvImportBinaryDialog dialog(0, false);
        EditorOf(dialog, "edBinaryName").setText(typed);
        dialog.ChooseFile(OvImportBinaryDialog::Target::kExchange);
        EXPECT_EQ(EditorOf(dialog, "edBinaryName").getText(), expected);
        EXPECT_EQ(EditorOf(dialog, "edExFileName").getText(), "harbour.view.jpg");
        // The name and the folder are shown apart: the edit field holds the bare file name, the
        // label only the parent folder.
        EXPECT_EQ(FindChild<juce::Label>(dialog, "lbExPath")->getText().toStdString(), file.parent_path().string());
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0].title, L"Choose a file to open...");
        EXPECT_EQ(chooser.asked[0].patterns, L"");
    }
    // The next chooser starts in the folder of the last file.
    ScriptedChooser chooser;
    // A new dialog and a new chooser, so the remembered folder must outlive the dialog that set
    // it. No answer is queued, which the chooser takes as a cancel.
    OvImportBinaryDialog dialog(0, false);
    dialog.ChooseFile(OvImportBinaryDialog::Target::kEditable);
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].folder, file.parent_path().wstring());
    EXPECT_EQ(EditorOf(dialog, "edEditFileName").getText(), "") << "cancelled: nothing changes";
}

// The same-file toggle is never clicked here. The same path chosen on both sides is enough for the
// save to set the flag and attach the file a single time.
TEST(BinaryDialogs, OneFileAsBothIsSentOnceWithTheSameFileFlag)
{
    AssetsDesk assets;
    const fs::path file = WriteJpeg(assets.Scratch() / "both.jpg", 64, 48);
    ScriptedChooser chooser;
    chooser.answers = {file.wstring(), file.wstring()};
    OvImportBinaryDialog dialog(0, false);
    dialog.ChooseFile(OvImportBinaryDialog::Target::kEditable);
    dialog.ChooseFile(OvImportBinaryDialog::Target::kExchange);
    // Type 5 has more than one default stage and shows which one wins. The test then goes back to
    // type 3 and picks stage 8 by hand, so the save does not depend on that choice.
    ComboOf(dialog, "cmbFileType").SetSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(ComboOf(dialog, "cbStage").GetSelectedId(), 12) << "the later of two default stages";
    ComboOf(dialog, "cmbFileType").SetSelectedId(3, juce::sendNotificationSync);
    ComboOf(dialog, "cbStage").SetSelectedId(8, juce::sendNotificationSync);
    // Reads and drops the earlier requests of this kind, so that the list taken after Save holds
    // this save alone.
    static_cast<void>(RequestsOf(80));
    ASSERT_TRUE(dialog.Validate());
    ASSERT_TRUE(dialog.Save());
    // The dialog was opened with id 0; after a successful save it carries the id the new binary
    // was given.
    EXPECT_GE(dialog.GetBinaryId(), 920);
    const auto sent = RequestsOf(80);
    ASSERT_EQ(sent.size(), 1u);
    const ovs__array* record = FirstRecord(sent[0]);
    // Field 18 is the same-file flag and field 16 the check-in flag. Field 2 carries the name,
    // here "both", which nobody typed: it came from both.jpg.
    EXPECT_TRUE(record->GetBoolAt(18));
    EXPECT_FALSE(record->GetBoolAt(16)) << "a new import is no check-in";
    EXPECT_EQ(record->GetStringAt(2), L"both");
    EXPECT_EQ(sent[0].savedFiles.size(), 3u) << "the file and its two thumbnails";
}

TEST(BinaryDialogs, SaveEndsWithTheSuccessMessage)
{
    AssetsDesk assets;
    const fs::path file = WriteJpeg(assets.Scratch() / "ok.jpg", 64, 48);
    ScriptedChooser chooser;
    chooser.answers = {file.wstring()};
    // This runs while the modal call below is open and stands in for the user: choose, select,
    // toggle, then press the button that saves. The cast to a reference throws if another dialog
    // turns up.
    assets.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        auto& dialog = dynamic_cast<OvImportBinaryDialog&>(content);
        dialog.ChooseFile(OvImportBinaryDialog::Target::kEditable);
        ComboOf(dialog, "cmbFileType").SetSelectedId(3, juce::sendNotificationSync);
        ComboOf(dialog, "cbStage").SetSelectedId(8, juce::sendNotificationSync);
        // Makes the editable file serve as the exchange file too, so the single queued answer is
        // enough for validation to pass.
        Click(dialog, "opcSameFile");
        Click(dialog, "btOk");
    };
    EXPECT_TRUE(DAMShowImportBinaryDialog(0, false));
    ASSERT_FALSE(assets.desk.dialogs.calls.empty());
    EXPECT_EQ(assets.desk.dialogs.calls[0].dialogTitle, L"Import binary");
    // The whole list is compared, so a warning shown on the way would fail the test as well. The
    // dialog itself is in the recorded calls but not among the texts.
    EXPECT_EQ(assets.Shown(), (std::vector<std::string>{"Import successful."}));
}

// Runs a check-in twice, with and without privilege 1129. The type combo stays off in both, while
// the stage combo follows the privilege: "01111" against "00111".
TEST(BinaryDialogs, CheckInFillsFromTheServerAndKeepsTheType)
{
    struct Case {
        const char* name;
        std::vector<int> privileges;
        std::string enabledAfterToggling; // type, stage, "...", same file, exchange "..."
    };
    for (const Case& c : {Case{"with 1129", kAllPrivileges, "01111"}, Case{"without 1129", {1051}, "00111"}}) {
        SCOPED_TRACE(c.name);
        AssetsDesk assets(c.privileges);
        TernItemRef mine = Binary(901, L"map.tif", 4);
        std::wstring local;
        // The check-out must come first: a check-in is refused for a binary the user does not
        // hold.
        ASSERT_TRUE(DAMCheckOutBinaries(mine.Get(), local));
        std::string filled, name;
        int type = 0, stage = 0;
        assets.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
            auto& dialog = dynamic_cast<OvImportBinaryDialog&>(content);
            // Name, files, type and stage are read before any click, so they show what the dialog
            // filled in from the server and not what the toggles made of it.
            name = EditorOf(dialog, "edBinaryName").getText().toStdString();
            filled = EditorOf(dialog, "edEditFileName").getText().toStdString() + " " +
                     EditorOf(dialog, "edExFileName").getText().toStdString();
            type = ComboOf(dialog, "cmbFileType").GetSelectedId();
            stage = ComboOf(dialog, "cbStage").GetSelectedId();
            // Off and on again ends with the toggle as it was, but runs the rule that enables the
            // editable side. In a new import that would bring the type combo back; in a check-in
            // it must stay off.
            Click(dialog, "opcEditFile");
            Click(dialog, "opcEditFile");
            EXPECT_EQ(Enabled(dialog), c.enabledAfterToggling);
            Click(dialog, "opcExcFile"); // map.png was never checked out: the editable file only
            Click(dialog, "btOk");
        };
        static_cast<void>(RequestsOf(80));
        EXPECT_TRUE(DAMCheckInBinary(mine.Get()));
        const auto sent = RequestsOf(80);
        ASSERT_EQ(sent.size(), 1u);
        // The record goes out under the existing id with the check-in flag set, where a new import
        // sends that flag as false.
        EXPECT_EQ(FirstRecord(sent[0])->GetIntAt(0), 901);
        EXPECT_TRUE(FirstRecord(sent[0])->GetBoolAt(16));
        // Holder 0 means that nobody has the binary checked out any more.
        EXPECT_EQ(assets.Store().BinaryHolder(901), 0) << "checked in";
        EXPECT_EQ(assets.Shown().back(), "Check in successful.");
        EXPECT_EQ(name, "Weather map");
        EXPECT_EQ(filled, "map.tif map.png");
        EXPECT_EQ(type, 4);
        EXPECT_EQ(stage, 9);
        EXPECT_EQ(assets.desk.dialogs.calls[0].dialogTitle, L"Check in asset");
    }
}

// Binary 900 is held by nobody and 902 by someone else. Both are refused, each with its own text,
// and the calls are cleared per case so that exactly one message is compared.
TEST(BinaryDialogs, CheckInOfABinaryTheUserDoesNotHold)
{
    AssetsDesk assets;
    const std::vector<std::pair<int, std::string>> cases = {
        {900, "Tern: The file is not checked out."}, {902, "Tern: The file is checked out by another user."}};
    for (const auto& [id, message] : cases) {
        assets.desk.dialogs.calls.clear();
        TernItemRef binary = Binary(id, L"x.jpg");
        EXPECT_FALSE(DAMCheckInBinary(binary.Get()));
        EXPECT_EQ(assets.Shown(), std::vector<std::string>{message});
    }
}

} // namespace binarydialogstest
