// Items lists of the kind displays in a window of their own against the demo store: the
// pictures of the EIs' and the pages' lists (stage colours, icons, check-outs), and a
// right click on a document row whose menu's "Check out", chosen through the X server,
// hands the document's pages 11 and 12 to the shell's check-out.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ModalScript.h"
#include "OvItemsList.h"
#include "OvXErrorHandler.h"
#include "ScopedTZ.h"
#include "TernItem.h"
#include "TernQueryExecuter.h"
#include "TernPrivileges.h"
#include "TernOrderCalls.h"
#include "TestOutput.h"
#include "WaitUntil.h"
#include "JucePump.h"
#include "MenuChooser.h"
#include "XWindows.h"

#include "FakeTernCore.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace item_lists_ui_test {

namespace bfs = boost::filesystem;

struct RecordingShell : TernOrderCalls {
    std::vector<std::vector<int32_t>> pageCalls;
    TernOrderCalls* previous = Install(this);
    ~RecordingShell() override { Install(previous); }
    Result CheckOutPages(const std::vector<int32_t>& pages, bool) override
    {
        pageCalls.push_back(pages);
        return {};
    }
    void CheckOutLibraries(const std::set<int32_t>&, bool, bool) override {}
    void ShowServerErrorText(int32_t, const std::wstring&) override {}
};

struct UiDesk {
    UiDesk()
    {
        InstallLenientXErrorHandler();
        look.setDefaultSansSerifTypefaceName("DejaVu Sans");
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
    }
    ~UiDesk()
    {
        TernPrivileges::Instance().Close();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    terntest::ScopedTZ tz{"UTC"};
    juce::ScopedJuceInitialiser_GUI juce;
    terntest::DemoLogin demo;
    terntest::RecordingBackend backend;
    terntest::XdotoolRuns runs;
    RecordingShell shell;
    juce::LookAndFeel_V4 look{juce::LookAndFeel_V4::getLightColourScheme()};
};

// A list of the results of a stored query of the demo store, in a 1200 x 200 window.
struct ListWindow {
    ListWindow(int kind, int queryId) : list(kind, 0, kind == 9 ? 1 : 0)
    {
        window.setUsingNativeTitleBar(false);
        window.setTitleBarHeight(0);
        list.setSize(1200, 200);
        window.setContentNonOwned(&list, true);
        window.setTopLeftPosition(20, 40);
        EXPECT_GT(list.RunQuery(queryId, -1, false, nullptr), 0);
        list.GetTable()->getHeader().setSortColumnId(kind == 6 ? 11 : 1, true);
        window.setVisible(true);
        window.toFront(true);
    }
    ~ListWindow() { window.clearContentComponent(); }
    OvItemsList list;
    juce::DocumentWindow window{"items", juce::Colours::white, 0};
};

// The window comes to match fixture `name` (at most 0.2 % of its pixels differ at 10 %
// fuzz) while the message loop runs: it is captured again until it is painted so.
void ExpectPicture(juce::Component& window, const std::string& name)
{
    const bfs::path folder = terntest::OutputFolder("ui").empty()
                                 ? bfs::temp_directory_path() / ("tern-ui-item-lists-" + std::to_string(getpid()))
                                 : terntest::OutputFolder("ui");
    bfs::create_directories(folder);
    const bfs::path actual = folder / name, diff = folder / ("diff-" + name);
    const long budget = window.getWidth() * window.getHeight() * 2 / 1000;
    long differing = -1;
    EXPECT_TRUE(terntest::PumpUntil([&] {
        const auto id = reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle());
        if (!terntest::CaptureWindow(id, actual)) return false;
        differing =
            terntest::DifferingPixels(actual.string(), std::string(TERN_FIXTURES_DIR) + "/ui/" + name, diff.string());
        return differing >= 0 && differing <= budget;
    })) << differing << " pixels differ (budget " << budget << "); the capture is in " << folder.string();
}

TEST(ItemListsUi, EiAndPageListsMatchTheirPictures)
{
    TERN_DISPLAY_OR_SKIP();
    UiDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    {
        ListWindow eis(6, 65); // every EI, by "Contents sequence"
        ExpectPicture(eis.window, "ei-list.png");
    }
    {
        ListWindow pages(5, 61); // every page, by "Tern number"
        pages.list.GetTable()->getHeader().moveColumn(10, 1); // "Stage" beside the number
        ExpectPicture(pages.window, "page-list.png");
    }
}

// A right click on document 301's row opens the documents' menu; Down and Return choose
// its first entry, "Check out", which hands pages 11 and 12 to the shell.
TEST(ItemListsUi, RightClickOnADocumentChecksItsPagesOut)
{
    TERN_DISPLAY_OR_SKIP();
    UiDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    terntest::WorkspaceFake<terntest::FakePrivileges, ITernPrivileges>(env.demo.session)->granted[{10, 0, 0}] = true;
    TernPrivileges::Instance().Open(); // this session's privileges, whoever bound the facade before
    ListWindow docs(7, 60);
    int row = -1;
    ASSERT_TRUE(terntest::PumpUntil([&] {
        for (int i = 0; i < docs.list.GetItemCount(); ++i)
            if (docs.list.GetItems()[static_cast<size_t>(i)]->GetId() == 301)
                row = i;
        return row >= 0 && docs.window.isShowing() && docs.window.getPeer() &&
               terntest::ViewablePlacement(reinterpret_cast<uintptr_t>(docs.window.getPeer()->getNativeHandle()));
    }));
    auto* table = docs.list.GetTable();
    const auto point = table->localPointToGlobal(table->getCellPosition(1, row, true).getCentre());
    // A click selects the row, then a right click on it opens the documents' menu.
    ASSERT_TRUE(terntest::InputUntil(
        "a click on document 301's row", [&] { return terntest::ClickAt(point.getX(), point.getY()); },
        [&] {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            return table->isRowSelected(row);
        }))
        << "pointer " << terntest::RunCapture("xdotool getmouselocation 2>&1", nullptr);
    // The menu runs its own modal loop: the chooser inside it takes "Check out".
    terntest::MenuChooser chooser("Check out");
    ASSERT_EQ(terntest::ClickAt(point.getX(), point.getY(), 3), "");
    ASSERT_TRUE(terntest::PumpUntil([&] { return !env.shell.pageCalls.empty(); })) << chooser.Outcome();
    EXPECT_EQ(env.shell.pageCalls.front(), (std::vector<int32_t>{11, 12}));
}

} // namespace item_lists_ui_test
