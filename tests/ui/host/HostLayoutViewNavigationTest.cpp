// The layout view of ternhost --ui navigated as a person does: the wheel scrolls a document
// of pages 11 and 12 down to page 12 and Ctrl+Plus zooms in twice, with real X input
// (xdotool); the host tells its zoom, scroll position and current page, and the view's
// capture matches its expected picture.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "UiProcess.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "output/Graphics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>

namespace host_layout_view_navigation_test {

using namespace std::chrono_literals;
using namespace host;
namespace bfs = boost::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";

// Pages 11 and 12, 600 x 840, one below the other: on each a coloured box and a text
// frame naming the page.
void MakeDocument(const std::filesystem::path& file)
{
    Session session;
    DocumentSetup setup;
    setup.pages = 2;
    setup.pageWidth = 600;
    setup.pageHeight = 840;
    setup.startPageNumber = 11;
    Database* db = session.NewDocument(setup).db;
    ASSERT_NE(db, nullptr);
    UID blue = kInvalidUID, red = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Blue", Color::RGB(0.2, 0.3, 0.8), &blue), kSuccess);
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(0.8, 0.2, 0.2), &red), kSuccess);
    const auto pages = GetDocument(db)->Pages();
    for (int p = 0; p < 2; ++p) {
        const UID spread = db->Get<Page>(pages[static_cast<size_t>(p)])->GetSpread();
        // Spread coordinates: the page spans -300,-420 to 300,420.
        UID box = kInvalidUID, frame = kInvalidUID, story = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, {-150, -100, 250, 100},
                                          ItemShape::kRectangle, &box),
                  kSuccess);
        ASSERT_EQ(GraphicAttrs::SetFill(UIDList(UIDRef(db, box)), p == 0 ? blue : red), kSuccess);
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {-150, 120, 250, 200},
                                          ItemShape::kRectangle, &frame),
                  kSuccess);
        ASSERT_EQ(TextCmds::NewStory(db, &story, frame), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, p == 0 ? L"This is page 11." : L"This is page 12."),
                  kSuccess);
    }
    ASSERT_EQ(session.SaveDocumentAs(db, file), kSuccess);
}

TEST(HostLayoutViewNavigation, WheelAndCtrlPlusShowPageTwelve)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path dir = home.Path();
    const bfs::path doc = dir / "pages.tdoc", plugins = dir / "no-plugins", go = dir / "go", end = dir / "end";
    ASSERT_NO_FATAL_FAILURE(MakeDocument(std::filesystem::path(doc.string())));
    bfs::create_directories(plugins);
    // The script holds ternhost in its loop while the test moves the view, then tells it.
    std::ofstream(dir.string() + "/script.txt") << "run until " << go.string() << " 60000\nview\nrun until "
                                                << end.string() << " 60000\n";
    terntest::UiProcess ternhost({kTernhost, "--ui", "--plugins", plugins.string(), "--open", doc.string(),
                                  "--automate", (dir / "script.txt").string()},
                                 dir / "ternhost.out", 120);
    ASSERT_TRUE(ternhost.Started());
    static const std::regex mainRe(R"(ternhost: window 0x([0-9a-f]+) 0,0 \d+x\d+ ternhost\n)");
    static const std::regex viewRe(R"(ternhost: layout view (\d+),(\d+) (\d+)x(\d+)\n)");
    std::smatch mainWindow, view;
    std::string out;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            out = ternhost.Output();
            return std::regex_search(out, mainWindow, mainRe) && std::regex_search(out, view, viewRe);
        },
        30s))
        << ternhost.Output();
    const unsigned long window = std::stoul(mainWindow[1], nullptr, 16);
    const int left = std::stoi(view[1]), top = std::stoi(view[2]), width = std::stoi(view[3]),
              height = std::stoi(view[4]);

    // Over the view's middle: 20 notches of the wheel down (50 pixels each at 100 %), then
    // Ctrl+Plus twice (125 %, 150 %). The events reach the view in this order.
    const std::string centre = std::to_string(left + width / 2) + " " + std::to_string(top + height / 2);
    EXPECT_EQ(terntest::Xdotool("mousemove --sync " + centre + " click --repeat 20 --delay 10 5 key ctrl+plus ctrl+plus"),
              "");

    // The main window sits at 0,0: the view's place in it is its place on the screen.
    terntest::ExpectWindowPicture(window, "layout-view-page-12.png", dir, terntest::Crop{left, top, width, height});

    std::ofstream(go.string()) << "\n";
    static const std::regex stateRe(R"(view zoom (\S+) scroll (-?[0-9.e+-]+),(-?[0-9.e+-]+) page (\d+)\n)");
    std::smatch state;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            out = ternhost.Output();
            return std::regex_search(out, state, stateRe);
        },
        30s))
        << out;
    std::ofstream(end.string()) << "\n";
    EXPECT_EQ(state[1], "150%");
    EXPECT_EQ(state[4], "2") << "page 12 is not the current page";
    // Page 12 lies from 456 to 1296 down the pasteboard (page 11 from -420, 36 points
    // above it): the view, 150 % of its height, shows nothing else.
    const double y = std::stod(state[3]);
    EXPECT_GE(y, 456);
    EXPECT_LE(y + height / 1.5, 1296);
    EXPECT_EQ(ternhost.Wait(30s), 0) << ternhost.Output();
}

} // namespace host_layout_view_navigation_test
