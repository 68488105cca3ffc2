// The digital assets' dialogs in windows of their own against the demo store, driven by
// real X input: the import dialog (its picture; a name typed, the editable file chosen,
// Save without a type warns, then a type (its default stage selected), the same-file toggle
// clicked and Save import it), the application chooser (its picture; OK without a path warns, Choose fills
// it, Return stores it) and "Assign edit file" (its picture; "Use exchange file" clicked,
// a type picked, Save sends it), the document-images import (its picture with a row per
// placed file; a row set to Insert and one to Ignore, Ok without a type warns, then a type
// for every row and Ok import the inserted file) and the image-update question (its
// picture; "Selected items" and "EPS images" clicked, Ok). The file choosers answer from
// the test.
#include "DisplayOrSkip.h"
#include "FakeTernCore.h"
#include "ImageCompare.h"
#include "InsertImagesDialogComp.h"
#include "JpegSamples.h"
#include "ModalScript.h"
#include "OvDAMAssignEditFileDlg.h"
#include "OvDAMImageProcess.h"
#include "OvEditBinaryMainComp.h"
#include "OvImportBinaryDialog.h"
#include "OvXErrorHandler.h"
#include "ScriptedDialogBackend.h"
#include "TernBinaryFileChooser.h"
#include "TernClientConfig.h"
#include "TernComboBox.h"
#include "TernDAMUpdateDlg.h"
#include "TernGlobalData.h"
#include "TernPrivileges.h"
#include "TestOutput.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace binary_dialogs_ui_test {

namespace bfs = boost::filesystem;

using terntest::DemoLogin;
using terntest::IsAlert;
using terntest::ModalScript;
using terntest::RecordingBackend;
using terntest::XdotoolAsync;
using terntest::XdotoolRuns;

// A click at the centre of a component, through the X server.
std::string ClickOn(juce::Component& component)
{
    const juce::Point<int> centre = component.getScreenBounds().getCentre();
    return "mousemove " + std::to_string(centre.getX()) + " " + std::to_string(centre.getY()) + " click 1";
}

// The first component of type T in `root`'s tree (`root` included), or null.
template <class T>
T* FindInTree(juce::Component& root)
{
    if (auto* found = dynamic_cast<T*>(&root)) return found;
    for (juce::Component* child : root.getChildren())
        if (T* found = FindInTree<T>(*child)) return found;
    return nullptr;
}

class BinaryDialogsUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        InstallLenientXErrorHandler();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        demo = std::make_unique<DemoLogin>();
        ASSERT_TRUE(demo->loggedIn);
        TernGlobalData::ResetForTesting();
        terntest::WorkspaceFake<terntest::FakePrivileges, ITernPrivileges>(demo->session)->granted[{1129, 0, 0}] = true;
        TernPrivileges::Instance().Open(); // this session's privileges, whoever bound the facade before
        backend = std::make_unique<RecordingBackend>();
        runs = std::make_unique<XdotoolRuns>();
        look.setDefaultSansSerifTypefaceName("DejaVu Sans");
        folder = terntest::OutputFolder("ui").empty()
                     ? bfs::temp_directory_path() / ("tern-ui-binaries-" + std::to_string(getpid()))
                     : terntest::OutputFolder("ui");
        bfs::create_directories(folder);
        chosen = (folder / "harbour.jpg").string();
        std::string samples(64 * 48 * 3, '\x60');
        std::ofstream(chosen, std::ios::binary) << terntest::EncodeJpeg(samples, 64, 48, 3, 80);
        previousChooser = TernBinaryFileChooser::SetChooseFunction(
            [this](const std::wstring&, const std::wstring&, const std::wstring&) {
                ++chooserRuns;
                return bfs::path(chosen).wstring();
            });
    }
    void TearDown() override
    {
        TernBinaryFileChooser::SetChooseFunction(std::move(previousChooser));
        runs.reset(); // joins the xdotool runs
        backend.reset();
        TernPrivileges::Instance().Close();
        demo.reset();
        TernGlobalData::ResetForTesting();
        mJuce.reset();
    }

    // Captures the dialog's content into <stem>.png of the output folder and counts the
    // pixels that differ from the fixture.
    // Without a window manager the window keeps room for a title bar and a border, which
    // the content fills: the picture is the dialog's own size from its top left corner.
    void Capture(juce::Component& window, juce::Component& content, const std::string& stem, int width, int height)
    {
        const bfs::path actual = folder / (stem + ".png"), diff = folder / (stem + "-diff.png");
        const auto id = reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle());
        const juce::Point<int> at = content.getScreenPosition() - window.getPeer()->localToGlobal(juce::Point<int>());
        budget = width * height * 2 / 1000;
        crop = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(at.getX()) + "+" + std::to_string(at.getY());
        int status = -1;
        const std::string whole = (folder / (stem + "-window.png")).string();
        terntest::RunCapture("import -window " + std::to_string(id) + " " + whole + " 2>&1 && convert " + whole +
                                 " -crop " + crop + " +repage " + actual.string() + " 2>&1",
                             &status);
        size = {0, 0};
        const std::string sizes = terntest::RunCapture("identify -format '%w %h' " + actual.string());
        std::sscanf(sizes.c_str(), "%d %d", &size.first, &size.second);
        const std::string fixture = std::string(TERN_FIXTURES_DIR) + "/ui/" + stem + ".png";
        differing = status == 0 ? terntest::DifferingPixels(actual.string(), fixture, diff.string()) : -1;
    }
    void ExpectPictureMatched(int width, int height)
    {
        EXPECT_EQ(size, std::make_pair(width, height)) << crop;
        if (differing < 0 || differing > budget)
            ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); the capture is in " << folder.string();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<DemoLogin> demo;
    std::unique_ptr<RecordingBackend> backend;
    std::unique_ptr<XdotoolRuns> runs;
    juce::LookAndFeel_V4 look{juce::LookAndFeel_V4::getLightColourScheme()};
    bfs::path folder;
    std::string chosen;
    int chooserRuns = 0;
    TernBinaryFileChooser::ChooseFunction previousChooser;
    long differing = -1, budget = 0;
    std::pair<int, int> size;
    std::string crop;
};

TEST_F(BinaryDialogsUi, ImportBinary)
{
    OvImportBinaryDialog dialog(0, false);
    dialog.setLookAndFeel(&look);
    auto& name = *terntest::FindChild<juce::TextEditor>(dialog, "edBinaryName");
    auto& chooseEditable = *terntest::FindChild<juce::Button>(dialog, "btChooseEditFile");
    auto& type = *terntest::FindChild<TernComboBox>(dialog, "cmbFileType");
    auto& stage = *terntest::FindChild<TernComboBox>(dialog, "cbStage");
    auto& same = *terntest::FindChild<juce::Button>(dialog, "opcSameFile");
    auto& save = *terntest::FindChild<juce::Button>(dialog, "btOk");
    auto shows = [&](juce::Component& modal) { return !IsAlert(modal); };
    ModalScript script(std::vector<ModalScript::Step>{
        {"shown, the name focused",
         [&](juce::Component& modal) { return shows(modal) && juce::Component::getCurrentlyFocusedComponent() == &name; },
         [&](juce::Component& modal) {
             Capture(modal, dialog, "import-binary", 510, 394);
             XdotoolAsync("type --delay 20 Harbour");
         }},
        {"name typed", [&](juce::Component& modal) { return shows(modal) && name.getText() == "Harbour"; },
         [&](juce::Component&) { XdotoolAsync(ClickOn(chooseEditable)); }, true},
        {"file chosen", [&](juce::Component& modal) { return shows(modal) && chooserRuns >= 1; },
         [&](juce::Component&) { XdotoolAsync(ClickOn(save)); }},
        {"no type: the warning", [](juce::Component& modal) { return IsAlert(modal); },
         [](juce::Component&) { XdotoolAsync("key Return"); }},
        {"back, the type box focused",
         [&](juce::Component& modal) {
             if (!shows(modal))
                 return false;
             if (!type.hasKeyboardFocus(false))
                 type.grabKeyboardFocus();
             return type.hasKeyboardFocus(false);
         },
         [](juce::Component&) { XdotoolAsync("key Down"); }},
        {"Image chosen, with its default stage",
         [&](juce::Component& modal) { return shows(modal) && type.GetSelectedId() == 3 && stage.GetSelectedId() == 8; },
         [&](juce::Component&) { XdotoolAsync(ClickOn(same)); }},
        {"same file on", [&](juce::Component& modal) { return shows(modal) && same.getToggleState(); },
         [&](juce::Component&) { XdotoolAsync(ClickOn(save)); }},
        {"saved: the message", [](juce::Component& modal) { return IsAlert(modal); },
         [](juce::Component&) { XdotoolAsync("key Return"); }, true},
    });
    EXPECT_EQ(RunModalDialog(dialog, OvImportBinaryDialog::Title(0, false), false), 1);
    dialog.setLookAndFeel(nullptr);
    EXPECT_TRUE(script.Done());
    ExpectPictureMatched(510, 394);
    EXPECT_EQ(backend->messages, (std::vector<std::string>{"Select file type: ", "Import successful.: "}));
    EXPECT_GE(dialog.GetBinaryId(), 920);
}

TEST_F(BinaryDialogsUi, EditBinaryChooser)
{
    TernClientConfig::Instance().SetDefaultApp(L"tif", L"");
    OvEditBinaryMainComp chooser;
    chooser.setLookAndFeel(&look);
    chooser.SetExtension(L"tif");
    chooser.setSize(460, 80);
    auto& ok = *terntest::FindChild<juce::Button>(chooser, "btOk");
    auto& choose = *terntest::FindChild<juce::Button>(chooser, "btChoose");
    auto shows = [](juce::Component& modal) { return !IsAlert(modal); };
    ModalScript script(std::vector<ModalScript::Step>{
        {"shown", shows,
         [&](juce::Component& modal) {
             Capture(modal, chooser, "edit-binary", 460, 80);
             XdotoolAsync(ClickOn(ok));
         }},
        {"no path: the warning", [](juce::Component& modal) { return IsAlert(modal); },
         [](juce::Component&) { XdotoolAsync("key Return"); }},
        // Choosing again does no harm: the click goes once more if it was lost.
        {"back", shows, [&](juce::Component&) { XdotoolAsync(ClickOn(choose)); }, true},
        {"chosen", [&](juce::Component& modal) { return shows(modal) && !chooser.GetApplicationPath().empty(); },
         [](juce::Component&) { XdotoolAsync("key Return"); }, true},
    });
    EXPECT_EQ(RunModalDialog(chooser, L"Edit binary", false), 1);
    chooser.setLookAndFeel(nullptr);
    EXPECT_TRUE(script.Done());
    ExpectPictureMatched(460, 80);
    EXPECT_EQ(backend->messages, std::vector<std::string>{"Tern: Please, select an application to edit the binary."});
    EXPECT_EQ(TernClientConfig::Instance().GetDefaultApp(L"tif"), bfs::path(chosen).wstring());
}

TEST_F(BinaryDialogsUi, AssignEditFile)
{
    OvDAMAssignEditFileDlg dialog(900);
    dialog.setLookAndFeel(&look);
    auto& same = *terntest::FindChild<juce::Button>(dialog, "opcSameFile");
    auto& type = *terntest::FindChild<TernComboBox>(dialog, "cmbFileType");
    auto& save = *terntest::FindChild<juce::Button>(dialog, "btGuardar");
    auto shows = [](juce::Component& modal) { return !IsAlert(modal); };
    ModalScript script(std::vector<ModalScript::Step>{
        {"shown", shows,
         [&](juce::Component& modal) {
             Capture(modal, dialog, "assign-edit-file", 532, 172);
             XdotoolAsync(ClickOn(same));
         }},
        {"exchange file used, the type box focused",
         [&](juce::Component& modal) {
             if (!shows(modal) || !same.getToggleState())
                 return false;
             if (!type.hasKeyboardFocus(false))
                 type.grabKeyboardFocus();
             return type.hasKeyboardFocus(false);
         },
         [](juce::Component&) { XdotoolAsync("key Down"); }},
        {"type chosen", [&](juce::Component& modal) { return shows(modal) && type.GetSelectedId() == 3; },
         [&](juce::Component&) { XdotoolAsync(ClickOn(save)); }, true},
    });
    EXPECT_EQ(RunModalDialog(dialog, L"Assign edit file", false), 0);
    dialog.setLookAndFeel(nullptr);
    EXPECT_TRUE(script.Done());
    ExpectPictureMatched(532, 172);
    EXPECT_TRUE(backend->messages.empty());
}

// The import of a new document's placed images: three frames, one file each, every row at
// "Nothing" (the session's preference off). The first row goes to Insert and the second to
// Ignore by clicks; Ok without a type names the first row; a type for every row through
// "Set all types to:" (the Down key) and Ok import the first file as a new binary, mark the
// second file's frame -1 and leave the third at 0.
TEST_F(BinaryDialogsUi, InsertImages)
{
    const std::vector<std::string> names = {"harbour.jpg", "quay.jpg", "beacon.jpg"};
    const host::UIDRef doc = demo->session.NewDocument();
    ASSERT_NE(doc.db, nullptr);
    std::vector<LxPageItem> frames;
    for (size_t i = 0; i < names.size(); ++i) {
        const bfs::path file = folder / names[i];
        std::string samples(64 * 48 * 3, static_cast<char>(0x40 + 0x30 * i));
        std::ofstream(file.string(), std::ios::binary) << terntest::EncodeJpeg(samples, 64, 48, 3, 80);
        host::UID frame = 0;
        const double y = 10 + 60 * static_cast<double>(i);
        ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, host::GetDocument(doc.db)->Spreads()[0]),
                                               host::kSplineItemBoss, host::PMRect(10, y, 74, y + 48),
                                               host::ItemShape::kGraphicFrame, &frame),
                  host::kSuccess);
        ASSERT_EQ(host::Place::PlaceFileInFrame(doc.db, std::filesystem::path(file.string()), frame), host::kSuccess);
        frames.emplace_back(host::UIDRef(doc.db, frame));
    }
    // The dialog is made inside the run: the look comes in as the default one.
    juce::LookAndFeel::setDefaultLookAndFeel(&look);

    InsertImagesDialogComp* dialog = nullptr;
    auto shows = [&](juce::Component& modal) {
        if (IsAlert(modal)) return false;
        if (!dialog) dialog = FindInTree<InsertImagesDialogComp>(modal);
        return dialog != nullptr;
    };
    auto row = [&](size_t index) { return dialog->GetRecords()[index]; };
    // A click on one of a row's choice buttons ("Insert", "Ignore", "Nothing").
    auto clickChoice = [&](int index, const char* name) {
        juce::Component* cell = dialog->GetTable().getCellComponent(3, index);
        juce::Button* button = cell ? terntest::FindChild<juce::Button>(*cell, name) : nullptr;
        if (button) XdotoolAsync(ClickOn(*button));
        else ADD_FAILURE() << "no " << name << " in row " << index;
    };
    juce::ComboBox* allTypes = nullptr;
    std::string clickOk; // taken while the dialog shows: a repeat may come after it has gone
    ModalScript script(std::vector<ModalScript::Step>{
        {"shown with its three rows",
         [&](juce::Component& modal) { return shows(modal) && dialog->GetTable().getCellComponent(4, 2) != nullptr; },
         [&](juce::Component& modal) { Capture(modal, *dialog, "insert-images", 520, 380); }},
        // Clicking a choice again leaves it chosen: a lost click goes once more.
        {"captured", shows, [&](juce::Component&) { clickChoice(0, "Insert"); }, true},
        {"the first row at Insert",
         [&](juce::Component& modal) { return shows(modal) && row(0).GetChoice() == TernBinariesToDAM::kInsert; },
         [&](juce::Component&) { clickChoice(1, "Ignore"); }, true},
        {"the second row at Ignore",
         [&](juce::Component& modal) { return shows(modal) && row(1).GetChoice() == TernBinariesToDAM::kIgnore; },
         [&](juce::Component&) {
             clickOk = ClickOn(*terntest::FindChild<juce::Button>(*dialog, "btOk"));
             XdotoolAsync(clickOk);
         }},
        {"no type: the warning", [](juce::Component& modal) { return IsAlert(modal); },
         [](juce::Component&) { XdotoolAsync("key Return"); }},
        {"back, the types box focused",
         [&](juce::Component& modal) {
             if (!shows(modal)) return false;
             allTypes = terntest::FindChild<juce::ComboBox>(*dialog, "cbApplyBinaryType");
             if (!allTypes->hasKeyboardFocus(false)) allTypes->grabKeyboardFocus();
             return allTypes->hasKeyboardFocus(false);
         },
         [](juce::Component&) { XdotoolAsync("key Down"); }},
        {"every row of type Image",
         [&](juce::Component& modal) {
             if (!shows(modal)) return false;
             for (const TernBinariesToDAM& r : dialog->GetRecords())
                 if (r.GetBinaryType() != 3) return false;
             return true;
         },
         [&](juce::Component&) { XdotoolAsync(clickOk); }, true},
    });
    OvDAMImageProcess process{LxDocument(doc)};
    const bool done = process.Run(true);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    EXPECT_TRUE(done) << "not cancelled";
    EXPECT_TRUE(script.Done());
    ExpectPictureMatched(520, 380);
    EXPECT_EQ(backend->messages,
              std::vector<std::string>{"Tern: The exchange file name 'harbour.jpg' does not have the binary type selected."});
    std::vector<std::pair<std::wstring, int32_t>> chosen;
    for (const TernBinariesToDAM& r : process.GetRecords()) {
        chosen.emplace_back(r.GetExchangeFileName(), r.GetChoice());
        EXPECT_EQ(r.GetBinaryType(), 3);
    }
    EXPECT_EQ(chosen, (std::vector<std::pair<std::wstring, int32_t>>{{L"harbour.jpg", TernBinariesToDAM::kInsert},
                                                                      {L"quay.jpg", TernBinariesToDAM::kIgnore},
                                                                      {L"beacon.jpg", TernBinariesToDAM::kNothing}}));
    EXPECT_GE(frames[0].GetBinaryId(), 920) << "a new binary";
    EXPECT_EQ(frames[1].GetBinaryId(), -1);
    EXPECT_EQ(frames[2].GetBinaryId(), 0);
    static_cast<void>(demo->session.CloseDocument(doc.db));
}

// The image-update question: "All document items" and "All types" at first; "Selected
// items" and "EPS images" clicked, then Ok, which ends it with 1 and those choices. It is
// drawn with the host's look (JUCE's dark scheme): its captions stay dark on its light
// background.
TEST_F(BinaryDialogsUi, DamUpdate)
{
    TernDAMUpdateDlg dialog;
    juce::LookAndFeel_V4 hostLook;
    hostLook.setDefaultSansSerifTypefaceName("DejaVu Sans");
    dialog.setLookAndFeel(&hostLook);
    auto& selected = *terntest::FindChild<juce::Button>(dialog, "rbSelectedItems");
    auto& eps = *terntest::FindChild<juce::Button>(dialog, "rbEpsImages");
    auto& ok = *terntest::FindChild<juce::Button>(dialog, "btOk");
    auto shows = [](juce::Component& modal) { return !IsAlert(modal); };
    ModalScript script(std::vector<ModalScript::Step>{
        {"shown", shows, [&](juce::Component& modal) { Capture(modal, dialog, "dam-update", 445, 160); }},
        // A radio button clicked again stays chosen: a lost click goes once more.
        {"captured", shows, [&](juce::Component&) { XdotoolAsync(ClickOn(selected)); }, true},
        {"selected items chosen",
         [&](juce::Component& modal) { return shows(modal) && dialog.GetScope() == TernDAMUpdateDlg::kSelectedItems; },
         [&](juce::Component&) { XdotoolAsync(ClickOn(eps)); }, true},
        {"EPS images chosen",
         [&](juce::Component& modal) { return shows(modal) && dialog.GetImageType() == TernDAMUpdateDlg::kEpsImages; },
         [&](juce::Component&) { XdotoolAsync(ClickOn(ok)); }, true},
    });
    EXPECT_EQ(dialog.GetScope(), TernDAMUpdateDlg::kAllItems);
    EXPECT_EQ(dialog.GetImageType(), TernDAMUpdateDlg::kAllTypes);
    EXPECT_EQ(RunModalDialog(dialog, std::wstring(), false), 1);
    dialog.setLookAndFeel(nullptr);
    EXPECT_TRUE(script.Done());
    ExpectPictureMatched(445, 160);
    EXPECT_EQ(dialog.GetScope(), TernDAMUpdateDlg::kSelectedItems);
    EXPECT_EQ(dialog.GetImageType(), TernDAMUpdateDlg::kEpsImages);
    EXPECT_TRUE(backend->messages.empty());
}

} // namespace binary_dialogs_ui_test
