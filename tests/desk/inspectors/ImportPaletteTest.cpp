// The import palette on the demo store's document 303 (its virtual paths from 188, their
// files from 187): what a selection shows, the edits that reach every selected item, the
// import's questions and messages, and the selection observer's calls to it.
#include "OvPathConv.h"
#include "DemoDeskSession.h"
#include "FramedBoxes.h"

#include "COvLxSelectionObserver.h"
#include "ITernLoginData.h"
#include "TernCEManager.h"
#include "TernImportPalette.h"
#include "TernImportView.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/TernPlacedFileUri.h"

#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace importpalettetest {

namespace fs = std::filesystem;

const juce::String kNoneSelected = "(there are no virtual paths selected)";
const juce::String kMultiple = "(multiple values)";

class ImportPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo.loggedIn);
        TernCEManager::ResetForTesting();
        ResetImportPaletteCEForTesting();
        // A folder name outside ASCII: placing and logging keep its characters.
        const fs::path folder = fs::path(demo.desk.home.Path().string()) / "doc-\u00f1";
        fs::create_directories(folder);
        fs::copy_file(fs::path(TERN_BINARY_DIR) / "demo" / "files" / "p303.indd", folder / "p303.indd");
        ASSERT_TRUE(document.Open(OvFsPathToWide(folder / "p303.indd"), true));
        document.SetCeId(1);
        document.GetPageItems(frames, false, false, false, false); // A to G, E in its group
        ASSERT_EQ(frames.size(), 7u);
        palette.PostInit(); // enabled, as after start-up
    }
    void TearDown() override
    {
        host::SelectionManager::Get()->DeselectAll();
        document.Close();
        TernCEManager::ResetForTesting();
    }

    LxPageItem Frame(char name) const { return frames.at(static_cast<size_t>(name - 'A')); }
    // Selects the frames named and lets the palette take the document, as the observer does.
    void Select(const std::string& names)
    {
        std::vector<LxPageItem> items;
        for (char name : names)
            items.push_back(Frame(name));
        ASSERT_TRUE(terntest::SelectBoxes(document, items, terntest::SelectVia::kManager));
        content().UpdateFromDocument(document);
    }
    TernImportComponent& content() { return palette.GetContent(); }
    juce::ComboBox& combo() { return content().GetVirtualPathCombo(); }
    juce::String Editor() { return content().GetRegistrationEditor().getText(); }
    std::vector<std::wstring> Messages() const { return demo.desk.Messages(); }
    static fs::path PlacedFile(const LxPageItem& item)
    {
        const std::wstring uri = TernGetPlacedFileUri(item);
        return uri.empty() ? fs::path() : host::LinkUtils::URIToFile(uri);
    }

    terntest::DemoDeskSession demo;
    LxDocument document;
    std::vector<LxPageItem> frames;
    TernImportPalette palette;
};

TEST_F(ImportPaletteTest, ListsTheVirtualPathsOfTheDocumentsConfiguration)
{
    Select("");
    EXPECT_EQ(content().GetCeId(), 1);
    ASSERT_EQ(combo().getNumItems(), 2);
    EXPECT_EQ(combo().getItemText(0), "Logos");
    EXPECT_EQ(combo().getItemId(0), 1);
    EXPECT_EQ(combo().getItemText(1), "Weather");
    EXPECT_EQ(combo().getItemId(1), 2);
    EXPECT_TRUE(content().GetImportButton().isEnabled());
    EXPECT_EQ(content().GetDocument(), document.GetUIDRef());

    // Another configuration (0: every configuration's paths) reloads and empties the editor.
    content().GetRegistrationEditor().setText("typed", false);
    document.SetCeId(0);
    Select("");
    EXPECT_EQ(content().GetCeId(), 0);
    EXPECT_EQ(combo().getNumItems(), 2);
    EXPECT_EQ(Editor(), "");

    // A document that is no server document of kind 1 or 3: no document, "Import" disabled.
    for (const auto& [id, kind] : {std::pair{0, 1}, std::pair{303, 2}}) {
        ASSERT_TRUE(document.SetDocumentId(id));
        document.SetKind(kind);
        content().UpdateFromDocument(document);
        EXPECT_TRUE(content().GetDocument().IsNull());
        EXPECT_FALSE(content().GetImportButton().isEnabled());
    }
    content().UpdateFromDocument(LxDocument());
    EXPECT_TRUE(content().GetDocument().IsNull());
}

// Values that differ show "(multiple values)"; the combo's nothing-selected text comes
// back once a selection's paths agree.
TEST_F(ImportPaletteTest, ShowsTheSelectionsValues)
{
    const struct {
        std::string selection;
        int pathId;
        juce::String nothingSelected, editor;
    } cases[] = {
        {"D", 1, kNoneSelected, "tern"},   {"F", 2, kNoneSelected, "rain"},    {"DF", 0, kMultiple, kMultiple},
        {"A", 0, kNoneSelected, ""},       {"DF", 0, kMultiple, kMultiple},    {"AB", 0, kNoneSelected, ""},
        {"", 0, kNoneSelected, ""},        {"DG", 0, kMultiple, kMultiple},    {"D", 1, kNoneSelected, "tern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("selection " + c.selection);
        Select(c.selection);
        EXPECT_EQ(combo().getSelectedId(), c.pathId);
        EXPECT_EQ(combo().getTextWhenNothingSelected(), c.nothingSelected);
        EXPECT_EQ(Editor(), c.editor);
    }
}

TEST_F(ImportPaletteTest, EditsReachEverySelectedItem)
{
    Select("DF");
    content().GetRegistrationEditor().setText("storm", false);
    content().textEditorTextChanged(content().GetRegistrationEditor());
    combo().setSelectedId(2, juce::sendNotificationSync);
    for (char name : {'D', 'F'}) {
        EXPECT_EQ(Frame(name).GetTagRegistration(), L"storm") << name;
        EXPECT_EQ(Frame(name).GetVirtualPathId(), 2) << name;
    }
    EXPECT_EQ(Frame('G').GetTagRegistration(), L"");
    Select("DF");
    EXPECT_EQ(combo().getSelectedId(), 2);
    EXPECT_EQ(Editor(), "storm");

    // Without a document taken, an edit writes nothing.
    Select("A");
    content().UpdateFromDocument(LxDocument());
    content().GetRegistrationEditor().setText("lost", false);
    content().textEditorTextChanged(content().GetRegistrationEditor());
    EXPECT_EQ(Frame('A').GetTagRegistration(), L"");
}

TEST_F(ImportPaletteTest, ImportPlacesTheFilesOfTheSelectedItems)
{
    Select("DF");
    content().Import();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Import complete."});
    EXPECT_EQ(PlacedFile(Frame('D')).filename(), "logo-tern.png");
    EXPECT_EQ(PlacedFile(Frame('F')).filename(), "weather-rain.png");
    EXPECT_TRUE(fs::exists(fs::path(demo.desk.home.Path().string()) / "doc-\u00f1" / "weather-rain.png"));
}

TEST_F(ImportPaletteTest, ImportAsksBeforeTakingEveryItem)
{
    // No selection: "No" imports nothing and says nothing.
    Select("");
    demo.desk.dialogs.answers = {2};
    content().Import();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Do you want to import all virtual path to the active document?"});
    EXPECT_TRUE(PlacedFile(Frame('F')).empty());
    // "Yes": every item with a path and a tag.
    demo.desk.dialogs.answers = {1};
    content().Import();
    EXPECT_EQ(Messages().back(), L"Import complete.");
    EXPECT_EQ(PlacedFile(Frame('D')).filename(), "logo-tern.png");
    EXPECT_EQ(PlacedFile(Frame('F')).filename(), "weather-rain.png");

    // Without a document taken: the warning.
    content().UpdateFromDocument(LxDocument());
    content().Import();
    EXPECT_EQ(Messages().back(), L"You must select a document to import.");
}

// A server error for one item is shown and the loop goes on; a placement the host
// refuses is counted in the closing message.
TEST_F(ImportPaletteTest, FailuresOfOneItemLetTheOthersThrough)
{
    Frame('D').SetTagRegistration(L"snow"); // the store has no such file
    Select("DF");
    static_cast<void>(terntest::DeskCommandsReceived());
    content().Import();
    const std::vector<int> sent = terntest::DeskCommandsReceived();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 187), 2);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Import complete."});
    EXPECT_EQ(PlacedFile(Frame('F')).filename(), "weather-rain.png");

    Frame('D').SetTagRegistration(L"tern");
    LxPageItem(Frame('D')).SetLocked(true);
    Select("DF");
    content().Import();
    EXPECT_EQ(Messages().back(), L"Import complete. 1 item(s) could not be placed.");
}

TEST(ImportPaletteOffline, TheViewMakesNoPaletteOffline)
{
    terntest::DeskSession desk;
    host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
    ASSERT_TRUE(login);
    struct View : TernImportView {
        using TernImportView::CreateComponent;
        using TernImportView::TernImportView;
    };
    View view(nullptr);
    login->SetOffline(true);
    EXPECT_EQ(view.CreateComponent(), nullptr);
    login->SetOffline(false);
    std::unique_ptr<JuceIDPanel> panel(view.CreateComponent());
    EXPECT_NE(dynamic_cast<TernImportPalette*>(panel.get()), nullptr);
}

// The observer's import calls: the CE id compared after the editable flag, the document
// after the tag information and before the math bridge; none without a front document.
TEST(ImportPaletteObserver, CallsInTheirPlace)
{
    terntest::DeskSession desk;
    struct Targets : COvLxSelectionObserver::Targets {
        explicit Targets(std::vector<std::string>& out) : calls(out) {}
        void RefreshAutotagPalette() override {}
        void RefreshContentPalette() override {}
        void CheckDocumentUser(const host::UIDRef&) override {}
        void SetContentTagInfo(const COvLxSelectionObserver::TagInfo&) override { calls.push_back("tag info"); }
        int32_t GetImportPaletteCE() override { return ce; }
        void SetImportPaletteCE(int32_t id) override
        {
            calls.push_back("import CE " + std::to_string(id));
            ce = id;
        }
        void UpdateImportPaletteFromDocument(const LxDocument& document) override
        {
            calls.push_back(document.IsValid() ? "import document" : "import without document");
        }
        void MathSelectionChanged(ILxItemSuite*) override { calls.push_back("math"); }
        std::vector<std::string>& calls;
        int32_t ce = 0;
    };
    std::vector<std::string> calls;
    COvLxSelectionObserver observer(std::make_unique<Targets>(calls));

    observer.Update(); // no document open
    EXPECT_EQ(calls, std::vector<std::string>{"import without document"});

    LxDocument document = desk.NewSavedDocument(desk.home.Path() / "doc" / "doc.indd", 1);
    ASSERT_TRUE(document.IsValid());
    document.SetCeId(4);
    calls.clear();
    observer.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"import CE 4", "tag info", "import document", "math"}));
    calls.clear();
    observer.Update(); // the same CE: not set again
    EXPECT_EQ(calls, (std::vector<std::string>{"tag info", "import document", "math"}));
    document.Close();
}

// The entry points reach the live palette only; the CE id is remembered only with one.
TEST(ImportPaletteEntryPoints, ReachTheLivePaletteOnly)
{
    terntest::DeskSession desk;
    ResetImportPaletteCEForTesting();
    SetImportPaletteCE(7);
    EXPECT_EQ(GetImportPaletteCE(), 0);
    {
        TernImportPalette palette;
        EXPECT_EQ(TernImportPalette::GetInstance(), &palette);
        SetImportPaletteCE(0);
        EXPECT_EQ(palette.GetContent().GetCeId(), 0);
        EXPECT_EQ(GetImportPaletteCE(), 0);
        UpdateImportPaletteFromDocument(LxDocument());
        EXPECT_FALSE(palette.GetContent().GetImportButton().isEnabled());
    }
    EXPECT_EQ(TernImportPalette::GetInstance(), nullptr);
    UpdateImportPaletteFromDocument(LxDocument()); // nothing to reach
}

} // namespace importpalettetest
