// The tool-info palette on a document with TernCore's suites: the blocks of its text for
// a caret in tagged text, one tagged box, two boxes, nothing selected and no document in
// front (through the selection observer), and its editor's settings.
#include "DeskSession.h"
#include "FramedBoxes.h"
#include "InspectorTargets.h"

#include "COvLxSelectionObserver.h"
#include "ITernLoginData.h"
#include "TernSelectionContext.h"
#include "TernToolInfoPalette.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"

#include "app/FrontLayout.h"
#include "app/LayoutSelection.h"
#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace toolinfopalettetest {

using terntest::InspectorTargets;

// The first line of each block of `text` (blocks end with an empty line).
std::vector<std::string> Heads(const std::string& text)
{
    std::vector<std::string> heads;
    std::istringstream in(text);
    bool start = true;
    for (std::string line; std::getline(in, line);) {
        // A head is a non-empty line that is first in the text or follows an empty one.
        // "PageItem\nID: 1\n\nTagInfo\n" gives PageItem and TagInfo; two empty lines in a row add
        // nothing.
        if (start && !line.empty()) heads.push_back(line);
        start = line.empty();
    }
    return heads;
}

// Drives the palette only through the selection manager and the attached observer, so every
// expected text has gone the whole way from selection to editor.
class ToolInfoPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TernSelectionContext::Reset();
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "info.indd", 2);
        ASSERT_TRUE(document.IsValid());
        if (host::InterfacePtr<ITernLoginData> login{desk.session.GetWorkspace()})
            login->SetOffline(false);
        host::SelectionManager::Get()->AttachObserver(&observer);
    }
    void TearDown() override
    {
        // The manager was given the address of a member, so the observer has to be detached before
        // the fixture is destroyed.
        host::SelectionManager::Get()->DetachObserver(&observer);
        TernSelectionContext::Reset();
    }
    LxPageItem Box(int32_t tagIndex)
    {
        LxPageItem item = terntest::FrameBox(document);
        // The box id follows from the tag index: Box(3) gets 43 and Box(0) gets 40, which the
        // expected "ID de caja" lines rely on. Index 0 leaves the box without any tag data.
        item.SetBoxId(40 + tagIndex);
        if (tagIndex != 0) {
            item.SetTagIndex(tagIndex);
            item.SetTagName(L"Photo");
            item.SetTagObjectType(6);
            item.SetTagObjectId(21);
        }
        return item;
    }
    void Select(const std::vector<LxPageItem>& items)
    {
        // A failed ASSERT here returns from this helper only; the table test wraps its calls in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(terntest::SelectBoxes(document, items, terntest::SelectVia::kManager));
    }
    std::string Text() { return palette.GetEditor().getText().toStdString(); }

    // Members are destroyed in reverse order, so JUCE is declared first and outlives the palette
    // and its editor.
    juce::ScopedJuceInitialiser_GUI juce;
    terntest::DeskSession desk;
    LxDocument document;
    TernToolInfoPalette palette;
    COvLxSelectionObserver observer{std::make_unique<InspectorTargets>()};
};

// The cases share one palette and run in order, so each also checks that the text of the case
// before it is replaced.
TEST_F(ToolInfoPaletteTest, TheTextDescribesWhatIsSelected)
{
    host::UID frame = host::kInvalidUID;
    const host::UIDRef story = terntest::AddTaggedTextFrame(document.GetUIDRef().db, &frame);
    ASSERT_FALSE(story.IsNull());
    const LxPageItem tagged = Box(3), plain = Box(0);
    const struct {
        const char* name;
        std::function<void()> select;
        std::vector<std::string> heads;
        std::vector<std::string> lines; // lines the text holds
    } cases[] = {
        {"a caret in tagged text",
         [&] { ASSERT_TRUE(host::SelectionManager::Get()->SelectText(story, 2, 2)); },
         {"TagInfo"},
         {"Name: Body", "Has Tag: 1", "Object Type: 6"}},
        {"one tagged box",
         [&] { Select({tagged}); },
         {"PageItem", "TagInfo"},
         {"ID de caja: 43", "Tag Index: 3", "Name: Photo", "Index: 3", "Object ID: 21"}},
        {"two boxes", [&] { Select({tagged, plain}); }, {"PageItem", "PageItem"}, {"ID de caja: 43", "ID de caja: 40"}},
        {"one untagged box", [&] { Select({plain}); }, {"PageItem"}, {"Tag Index: 0"}},
        {"nothing", [&] { host::SelectionManager::Get()->DeselectAll(); }, {"Page"}, {"Number: 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.select());
        const std::string text = Text();
        EXPECT_EQ(Heads(text), c.heads) << text;
        // The last block also ends with an empty line. The min keeps substr within range when the
        // text has fewer than two characters.
        EXPECT_EQ(text.substr(text.size() - std::min<size_t>(text.size(), 2)), "\n\n");
        // The line breaks on both sides make this a whole-line match: "Index: 3" is not satisfied
        // by "Tag Index: 3".
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << text;
    }
}

// Nothing selected shows the page of the front view; no document in front empties the text.
TEST_F(ToolInfoPaletteTest, ThePageInTheFrontViewAndNoDocument)
{
    std::vector<LxPage> pages;
    document.GetPages(pages);
    ASSERT_EQ(pages.size(), 2u);
    // Id 13 differs from the page's position 2, so the text shows whether the two are mixed up.
    pages[1].SetPageId(13);
    ASSERT_TRUE(host::FrontLayout::SetCurrentPage(pages[1].GetUIDRef()));
    // A box is selected first so that the deselection is a real change.
    Select({Box(0)});
    host::SelectionManager::Get()->DeselectAll();
    EXPECT_EQ(Heads(Text()), std::vector<std::string>{"Page"}) << Text();
    EXPECT_NE(Text().find("\nID: 13\n"), std::string::npos) << Text();
    EXPECT_NE(Text().find("Page\nNumber: 2\n"), std::string::npos) << Text();

    // The database pointer is taken before the document and page objects that refer to it are
    // dropped for the closing.
    host::Database* db = document.GetUIDRef().db;
    pages.clear();
    document = LxDocument();
    ASSERT_EQ(desk.session.CloseDocument(db), host::kSuccess);
    // Refresh makes the manager call its observers again, now without a front document.
    host::SelectionManager::Get()->Refresh();
    EXPECT_EQ(Text(), "");
    TernToolInfoPalette::ClearText(); // again: nothing to clear
    EXPECT_EQ(Text(), "");
}

TEST_F(ToolInfoPaletteTest, AReadOnlyWrappingEditorEnabledUnlessOffline)
{
    juce::TextEditor& editor = palette.GetEditor();
    EXPECT_EQ(palette.getName(), "ToolInfoPalette");
    EXPECT_EQ(editor.getName(), "Text Info");
    EXPECT_TRUE(editor.isMultiLine());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_FALSE(editor.getReturnKeyStartsNewLine());
    EXPECT_TRUE(editor.isPopupMenuEnabled());
    // A margin of 5 on each side leaves 190 by 90 of the 200 by 100.
    palette.setBounds(0, 0, 200, 100);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(5, 5, 190, 90));
    EXPECT_EQ(palette.ConstrainDimensions({10, 10}), juce::Point<int>(140, 50));
    // Offline comes first, so the second round shows that PostInit enables the palette again and
    // does not only disable it.
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline);
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetOffline(offline);
        palette.PostInit();
        EXPECT_EQ(palette.isEnabled(), !offline);
        EXPECT_EQ(editor.isEnabled(), !offline);
    }
}

} // namespace toolinfopalettetest
