// Editing binaries with a recording spawn: the configured application, the chooser and
// its default, one question for a run of binaries, no extension, a failed start, names
// from the server that are not bare; the "Assign edit file" dialog.
#include "AssetsTestSupport.h"
#include "DemoValues.h"
#include "OvDAMAssignEditFileDlg.h"
#include "OvEditBinaryMainComp.h"
#include "ScriptedDialogBackend.h"
#include "TernBinaryEditing.h"
#include "TernBinaryServerActions.h"
#include "TernClientConfig.h"
#include "TernComboBox.h"
#include "TernDeskBinaryActions.h"
#include "TernItemKinds.h"

#include <gtest/gtest.h>

namespace binaryeditingtest {

using namespace assetstest;
using terntest::FindChild;

// An executable stand-in for an application (never run: the spawn is recorded).
std::wstring MakeApplication(const fs::path& file)
{
    // The file has to exist on disk, because a configured path that is absent brings up the
    // chooser instead of a start. Its folder is made first, as a stream does not create one.
    fs::create_directories(file.parent_path());
    std::ofstream(file.string()) << "#!/bin/sh\n";
    return file.wstring();
}

std::string Utf8(const fs::path& path) { return path.string(); }

// Messages and modal dialogs are recorded in one list; only the entries of RunModalDialog count
// here. A test can therefore expect no dialog and still expect a message.
int Dialogs(const AssetsDesk& assets)
{
    int count = 0;
    for (const auto& call : assets.desk.dialogs.calls)
        count += call.function == "RunModalDialog";
    return count;
}

juce::String PathShown(OvJuceDialogComponent& content)
{
    return FindChild<juce::TextEditor>(content, "edApplication")->getText();
}

// Edits the same photo twice. The first edit takes the configured viewer silently, the second
// forces the chooser. By then the user already holds the photo, and the edit still goes through.
TEST(BinaryEditing, ConfiguredApplicationOpensTheFileWithoutAsking)
{
    AssetsDesk assets;
    // Has to be in place before the first edit, since it records the start instead of running the
    // application.
    RecordingSpawn spawn;
    const std::wstring viewer = MakeApplication(assets.Scratch() / "apps" / "viewer");
    const std::wstring painter = MakeApplication(assets.Scratch() / "apps" / "my painter");
    TernClientConfig::Instance().SetDefaultApp(L"jpg", viewer);
    TernItemRef photo = Binary(900, L"photo.jpg");

    ASSERT_TRUE(DAMEditBinary(photo.Get(), false, nullptr));
    EXPECT_EQ(Dialogs(assets), 0);
    const std::string local = Utf8(assets.Binaries() / "photo.jpg");
    ASSERT_EQ(spawn.calls.size(), 1u);
    // The start is recorded as a list of arguments: the application, then the local copy in the
    // binaries folder. Nothing is joined into one command line, so blanks in a path need no
    // quoting.
    EXPECT_EQ(spawn.calls[0], (std::vector<std::string>{Utf8(viewer), local}));

    // "... with...": the chooser shows the configured one; its choice becomes the default.
    juce::String shown;
    assets.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        // Read before the new path is set; otherwise it would show the painter and not the
        // configured viewer.
        shown = PathShown(content);
        auto& chooser = dynamic_cast<OvEditBinaryMainComp&>(content);
        chooser.SetApplicationPath(painter);
        EXPECT_TRUE(chooser.Accept());
    };
    ASSERT_TRUE(DAMEditBinary(photo.Get(), true, nullptr));
    EXPECT_EQ(shown.toStdString(), Utf8(viewer));
    EXPECT_EQ(assets.desk.dialogs.calls.back().dialogTitle, L"Edit binary");
    EXPECT_EQ(spawn.calls.back(), (std::vector<std::string>{Utf8(painter), local})) << "one argument, blanks and all";
    // Accepting the chooser also stores the choice for the extension, so the viewer is replaced
    // for later edits.
    EXPECT_EQ(TernClientConfig::Instance().GetDefaultApp(L"jpg"), painter);
}

// A configured path that no longer exists is treated as a question, not an error: the chooser
// opens with the stale path in its field. Cancelling there ends the edit before anything is
// requested from the server.
TEST(BinaryEditing, MissingApplicationBringsTheChooserWithTheOldPath)
{
    AssetsDesk assets;
    RecordingSpawn spawn;
    const std::wstring gone = (assets.Scratch() / "apps" / "gone").wstring();
    TernClientConfig::Instance().SetDefaultApp(L"jpg", gone);
    TernItemRef photo = Binary(900, L"photo.jpg");
    juce::String shown;
    assets.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        shown = PathShown(content);
        content.GetDialogManager()->EndDialog(0); // Cancel
    };
    // Empties the record of check-out requests, so the check below sees only what the edit itself
    // sent.
    static_cast<void>(RequestsOf(78));
    EXPECT_FALSE(DAMEditBinary(photo.Get(), false, nullptr));
    EXPECT_EQ(shown, juce::String(gone.c_str()));
    EXPECT_TRUE(RequestsOf(78).empty()) << "nothing checked out";
    EXPECT_TRUE(spawn.calls.empty());
}

// Two binaries with the same extension and no usable default: the first edit asks, the second goes
// on with the answer given. Both starts are recorded with the same viewer, each with its own file.
TEST(BinaryEditing, ARunOfOneExtensionAsksOnce)
{
    AssetsDesk assets;
    RecordingSpawn spawn;
    const std::wstring viewer = MakeApplication(assets.Scratch() / "apps" / "viewer");
    // An empty default makes sure that the first edit of the run has to ask.
    TernClientConfig::Instance().SetDefaultApp(L"jpg", L"");
    const fs::path second = WriteJpeg(assets.Scratch() / "second.jpg", 40, 30);
    // Id 0 imports a new binary. The returned id must be positive before an item can be built on
    // it.
    const int32_t secondId = DAMImportBinary(0, L"Second", second.wstring(), 3, 8, L"", true, true);
    ASSERT_GT(secondId, 0);
    TernItemRef photo = Binary(900, L"photo.jpg"), other = Binary(secondId, L"second.jpg");
    assets.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        auto& chooser = dynamic_cast<OvEditBinaryMainComp&>(content);
        chooser.SetApplicationPath(viewer);
        EXPECT_TRUE(chooser.Accept());
    };
    TernDeskBinaryActions actions;
    // Opens the run before its first edit; the two calls that follow belong to it.
    actions.BeginEditRun();
    EXPECT_TRUE(actions.EditBinary(photo.Get(), false));
    EXPECT_TRUE(actions.EditBinary(other.Get(), false));
    EXPECT_EQ(Dialogs(assets), 1);
    ASSERT_EQ(spawn.calls.size(), 2u);
    EXPECT_EQ(spawn.calls[1], (std::vector<std::string>{Utf8(viewer), Utf8(assets.Binaries() / "second.jpg")}));
}

// The name "photo" has no extension to look up, so the chooser comes up empty although an
// application for jpg is configured.
TEST(BinaryEditing, NoExtensionNeverReadsTheConfiguration)
{
    AssetsDesk assets;
    RecordingSpawn spawn;
    TernClientConfig::Instance().SetDefaultApp(L"jpg", MakeApplication(assets.Scratch() / "apps" / "viewer"));
    TernItemRef bare = Binary(900, L"photo");
    // Starts with a text the chooser would not show, so an empty field can be told from a chooser
    // that never opened.
    juce::String shown = "unset";
    assets.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        shown = PathShown(content);
        content.GetDialogManager()->EndDialog(0);
    };
    EXPECT_FALSE(DAMEditBinary(bare.Get(), false, nullptr));
    EXPECT_EQ(shown, "");
}

TEST(BinaryEditing, RefusalsStartNothing)
{
    struct Case {
        const char* name;
        int id;
        bool startFails;
        const char* message; // null: none
        int holderAfter;
    };
    // In the first case the binary belongs to user 13, the edit ends without a message and no
    // start is tried. In the second the check-out succeeds, the start is tried once and fails, and
    // the user remains the holder.
    const std::vector<Case> cases = {
        {"another user holds it", 902, false, nullptr, 13},
        {"the start fails", 900, true, "Tern: The application could not be started.", kDemoUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsDesk assets;
        RecordingSpawn spawn;
        // Makes the recorded start report failure; the call is still recorded, hence one entry in
        // that case and none in the other.
        spawn.started = !c.startFails;
        TernClientConfig::Instance().SetDefaultApp(L"jpg", MakeApplication(assets.Scratch() / "apps" / "viewer"));
        TernItemRef binary = Binary(c.id, L"photo.jpg");
        EXPECT_FALSE(DAMEditBinary(binary.Get(), false, nullptr));
        EXPECT_EQ(Dialogs(assets), 0);
        EXPECT_EQ(spawn.calls.size(), c.startFails ? 1u : 0u);
        EXPECT_EQ(assets.Shown(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(assets.Store().BinaryHolder(c.id), c.holderAfter) << "a failed start keeps the check-out";
    }
}

// The file name comes from the server's answer and would be joined to the binaries folder. A name
// that climbs out ("../x"), goes into a subfolder ("a/b") or is no file at all ("..") must end the
// edit before a file is written or an application started.
TEST(BinaryEditing, ServerNamesThatAreNotBareWriteAndLaunchNothing)
{
    for (const std::wstring name : {L"../x", L"a/b", L".."}) {
        // Narrows each character by itself, which is enough because these names are plain ASCII.
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        AssetsDesk assets;
        RecordingSpawn spawn;
        TernClientConfig::Instance().SetDefaultApp(L"jpg", MakeApplication(assets.Scratch() / "apps" / "viewer"));
        const fs::path served = WriteJpeg(assets.Scratch() / "served.jpg", 8, 8);
        ternpeers::StandinAnswer answer;
        // Name and path are captured by copy, because the answer is filled in only when the
        // request arrives. It builds one record with the id in field 0 and the attached file in
        // field 3, then fills what is still empty.
        answer.fillWithFiles = [name, served](ovs__CResponseData& d, const auto& makeFile) {
            d.mData = soap_new_ovs__array(d.soap, -1);
            d.mData->Resize(1);
            ovs__array* record = ternpeers::demovalues::AppendRecord(d.mData->GetOrCreateArrayAt(0), 20);
            record->SetIntAt(0, 900);
            auto* file = static_cast<ovs__attachedDataFile*>(makeFile(served.string()));
            file->SetName(name);
            record->__ptr[3] = file;
            ternpeers::demovalues::FillEmptyDeep(d.mData);
        };
        // Must be queued before the edit, which then receives this answer to its check-out.
        terntest::DeskServer().Queue(78, answer);
        TernItemRef photo = Binary(900, L"photo.jpg");
        EXPECT_FALSE(DAMEditBinary(photo.Get(), false, nullptr));
        EXPECT_TRUE(spawn.calls.empty());
        // These are the places the names would lead to: "../x" next to the binaries folder, "a/b"
        // in a folder a inside it. The item's own name, photo.jpg, must not appear as a fallback
        // either.
        EXPECT_FALSE(fs::exists(assets.Binaries().parent_path() / "x"));
        EXPECT_FALSE(fs::exists(assets.Binaries() / "a"));
        EXPECT_FALSE(fs::exists(assets.Binaries() / "photo.jpg"));
    }
}

// Works on the component without a modal dialog around it: Accept reports the refusal through its
// result and one message.
TEST(BinaryEditing, ApplicationChooserRefusesAnEmptyPath)
{
    AssetsDesk assets;
    OvEditBinaryMainComp chooser;
    chooser.SetExtension(L"jpg");
    EXPECT_FALSE(chooser.Accept());
    EXPECT_EQ(assets.Shown(), std::vector<std::string>{"Tern: Please, select an application to edit the binary."});
    EXPECT_EQ(chooser.getWidth(), 460);
    EXPECT_EQ(chooser.getHeight(), 80);
}

TEST(BinaryEditing, AssignEditFile)
{
    AssetsDesk assets;
    const fs::path file = WriteJpeg(assets.Scratch() / "new edit.jpg", 16, 16);
    // An id of 0 and a null item are turned down before any dialog is opened.
    EXPECT_FALSE(DAMAssignEditFile(0));
    EXPECT_FALSE(DAMAssignEditFileForItem(nullptr));
    EXPECT_EQ(Dialogs(assets), 0);

    struct Case {
        const char* name;
        bool sameFile;
        bool chooseFile;
        int type;
        std::vector<std::string> refusals; // shown by the first Save click
        std::vector<int> fields;           // sent; empty: nothing sent
        size_t attachments;
    };
    // The first two cases stop at a refusal and send nothing. The exchange-file case sends flag 18
    // and no attachment, the new-file case sends field 3 with one attachment and no flag. Id, type
    // and field 16 are in both records.
    const std::vector<Case> cases = {
        {"no file", false, false, 3, {"Select editable file"}, {}, 0},
        {"no type", false, true, 0, {"Select file type"}, {}, 0},
        {"exchange file", true, false, 4, {}, {0, 10, 16, 18}, 0},
        {"new file", false, true, 3, {}, {0, 3, 10, 16}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.desk.dialogs.calls.clear();
        ScriptedChooser chooser;
        if (c.chooseFile)
            chooser.answers.push_back(file.wstring());
        TernItemRef binary = Binary(900, L"photo.jpg");
        assets.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
            auto& dialog = dynamic_cast<OvDAMAssignEditFileDlg&>(content);
            EXPECT_EQ(dialog.getWidth(), 532);
            // The order follows the user's: the source of the file first, then the type, then
            // Save. A type of 0 selects nothing, which is what the second case needs to be
            // refused.
            if (c.sameFile)
                FindChild<juce::Button>(dialog, "opcSameFile")->setToggleState(true, juce::sendNotificationSync);
            if (c.chooseFile)
                dialog.buttonClicked(FindChild<juce::Button>(dialog, "btBuscar"));
            FindChild<TernComboBox>(dialog, "cmbFileType")->SetSelectedId(c.type, juce::sendNotificationSync);
            static_cast<void>(RequestsOf(80));
            dialog.buttonClicked(FindChild<juce::Button>(dialog, "btGuardar"));
        };
        // True in all four cases, also when Save was refused, so the result does not tell whether
        // anything was sent; the requests do.
        EXPECT_TRUE(DAMAssignEditFileForItem(binary.Get()));
        EXPECT_EQ(assets.desk.dialogs.calls[0].dialogTitle, L"Assign edit file");
        EXPECT_EQ(assets.Shown(), c.refusals);
        const auto sent = RequestsOf(80);
        ASSERT_EQ(sent.size(), c.fields.empty() ? 0u : 1u);
        // A refused case has no record, and the checks below read the first one.
        if (c.fields.empty())
            continue;
        EXPECT_EQ(SetFields(FirstRecord(sent[0])), c.fields);
        EXPECT_EQ(FirstRecord(sent[0])->GetIntAt(0), 900);
        EXPECT_EQ(FirstRecord(sent[0])->GetIntAt(10), c.type);
        EXPECT_EQ(sent[0].savedFiles.size(), c.attachments);
        // The update group reached the item views in both branches.
        auto* item = dynamic_cast<TernItemBinary*>(binary.Get());
        // The item in memory takes the new type too, whether the exchange file was reused or a new
        // file was sent.
        EXPECT_EQ(item->GetFileTypeId(), c.type);
    }
}

} // namespace binaryeditingtest
