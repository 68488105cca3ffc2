// ternhost --ui with TernCore and TernDesk against the demo stand-ins: the overlay
// document (OverlayUiDocument.h: two one-page spreads) is opened, TernDesk's script action
// 0x1862E1 loads its annotation and autotag sidecars (a note and a sketch on the first
// spread, two regions of its own and one of its master), and the autotag layer is switched
// on (action 0x186263; the annotation layer's 0x18623F is on from the start). The layout
// view on the screen then shows both layers over the first spread and the master region
// on both spreads, as in its expected picture.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "OverlayUiDocument.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include "app/Session.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace overlay_view_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

struct ShownView {
    unsigned long window = 0;
    terntest::Crop view;
    std::string output; // the host's output at that point
};

// The host's main window and its layout view, once the script's closing "run 500" is over;
// none, with a failure, when they do not come within a minute.
[[nodiscard]] std::optional<ShownView> WaitForView(terntest::DemoHostUi& demo)
{
    static const std::regex mainRe(R"(ternhost: window 0x([0-9a-f]+) 0,0 \d+x\d+ ternhost\n)");
    static const std::regex viewRe(R"(ternhost: layout view (\d+),(\d+) (\d+)x(\d+)\n)");
    std::smatch mainWindow, view;
    std::string out;
    if (!terntest::WaitUntil(
            [&] {
                out = demo.Host().Output();
                return std::regex_search(out, mainWindow, mainRe) && std::regex_search(out, view, viewRe) &&
                       out.find("ran 500 ms") != std::string::npos;
            },
            60s)) {
        ADD_FAILURE() << "no main window and layout view:\n" << demo.Host().Output();
        return std::nullopt;
    }
    return ShownView{std::stoul(mainWindow[1], nullptr, 16),
                     {std::stoi(view[1]), std::stoi(view[2]), std::stoi(view[3]), std::stoi(view[4])},
                     out};
}

TEST(OverlayViewUi, BothLayersAndAMasterRegionOverTheSpread)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path folder = home.Path() / "doc", doc = folder / "overlays.tdoc";
    bfs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(terntest::MakeOverlayUiDocument(doc));

    terntest::DemoHostUi demo(home.Path());
    // The annotation layer is shown from the start, the autotag layer once switched on.
    ASSERT_NO_FATAL_FAILURE(demo.Start({"open " + doc.string(), "invoke 0x1862E1", "invoke 0x186263",
                                        "action 0x18623F", "action 0x186263", "run 500"},
                                       180, true));
    const std::optional<ShownView> shown = WaitForView(demo);
    ASSERT_TRUE(shown.has_value());
    const std::string& out = shown->output;
    EXPECT_NE(out.find("invoked 0x1862E1"), std::string::npos) << out;
    EXPECT_NE(out.find("action 0x18623F enabled,checked"), std::string::npos) << out;
    EXPECT_NE(out.find("action 0x186263 enabled,checked"), std::string::npos) << out;
    terntest::ExpectWindowPicture(shown->window, "overlay-view.png", home.Path(), shown->view);
    demo.End(60s);
}

// The red frame, on the screen: page 11 of the demo store's document 301, whose own EI is
// EI 22 (given to it in this test's copy of the store), is checked out with EI 22 through
// the local service; the sidecars of the checked-out document are written and loaded, both
// layers and the red page are switched on. The view shows the page's content under the
// red frame (width 5 inset 2.5, only its top, left and right in the view), both layers and
// the master region, as in its expected picture.
TEST(OverlayViewUi, RedFrameOfACheckedOutPageUnderBothLayers)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    terntest::DemoHostUi demo(home.Path());
    demo.EditStore([](const bfs::path& store) {
        std::string json = terntest::ReadAll(store / "store.json");
        const std::string page = R"({"id": "11", "number": "1", "side": "3", "stage": "2")";
        const size_t at = json.find(page);
        ASSERT_NE(at, std::string::npos);
        json.insert(at + page.size(), R"(, "extraEi": "22")");
        std::ofstream((store / "store.json").string(), std::ios::trunc) << json;
    });
    auto checkOut = [&] {
        int localPort = 0;
        static const std::regex portRe(R"(Local service on 127\.0\.0\.1:(\d+))");
        ASSERT_TRUE(terntest::WaitUntil(
            [&] {
                std::smatch m;
                const std::string logs = terntest::LogsOf(home.Path());
                if (std::regex_search(logs, m, portRe)) localPort = std::stoi(m[1]);
                return localPort > 0;
            },
            60s))
            << terntest::LogsOf(home.Path());
        int status = -1;
        const std::string call = terntest::RunCapture(
            "timeout 120 " + std::string(TERN_BINARY_DIR) + "/bin/desktop-standin --call RetirarPagina --local-port " +
                std::to_string(localPort) + " --pages 11 --eis 22 --layout --content 2>&1",
            &status);
        ASSERT_NE(call.find("RetirarPagina: ok"), std::string::npos) << call << demo.Host().Output();
        bfs::path checkedOut;
        for (const auto& f : bfs::directory_iterator(home.Path() / "Tern-LOCAL" / "Demo User" / "Paginas" / "301"))
            if (f.path().extension() == ".indd") checkedOut = f.path();
        ASSERT_FALSE(checkedOut.empty());
        host::Session session;
        // Only its spreads and pages are read: TernCore's data stays out.
        host::Database* db =
            session.OpenDocument(std::filesystem::path(checkedOut.string()), host::kOpenSkipMissingPlugInData).db;
        ASSERT_NE(db, nullptr);
        ASSERT_NO_FATAL_FAILURE(terntest::WriteOverlayUiSidecars(db, checkedOut));
        ASSERT_EQ(session.CloseDocument(db), host::kSuccess);
    };
    // The script goes on once the document is checked out and its sidecars are written.
    ASSERT_NO_FATAL_FAILURE(demo.Start({"invoke 0x1862E1", "invoke 0x186263", "invoke 0x18623A", "action 0x18623F",
                                        "action 0x186263", "action 0x18623A", "run 500"},
                                       180, true, [&] { ASSERT_NO_FATAL_FAILURE(checkOut()); }));
    const std::optional<ShownView> shown = WaitForView(demo);
    ASSERT_TRUE(shown.has_value());
    const std::string& out = shown->output;
    EXPECT_NE(out.find("invoked 0x1862E1"), std::string::npos) << out;
    for (const char* action : {"0x18623F", "0x186263", "0x18623A"})
        EXPECT_NE(out.find("action " + std::string(action) + " enabled,checked"), std::string::npos) << out;
    terntest::ExpectWindowPicture(shown->window, "overlay-red-frame.png", home.Path(), shown->view);
    EXPECT_EQ(terntest::LogsOf(home.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(home.Path());
    demo.End(60s);
}

} // namespace overlay_view_ui_test
