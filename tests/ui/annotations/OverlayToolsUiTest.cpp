// The sketch tool with the real mouse: ternhost --ui with both plug-ins against the demo
// stand-ins opens a document, makes the sketch tool active, xdotool drags over the layout
// view, and the annotation sidecar written afterwards holds the sketch.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include "app/Session.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace overlay_tools_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

TEST(OverlayToolsUi, RealMouseSketchDrag)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path doc = home.Path() / "Docs" / "Sketch.tdoc", sidecar = home.Path() / "Docs" / "Sketch.wmx";
    bfs::create_directories(doc.parent_path());
    {
        host::Session session;
        host::DocumentSetup setup;
        setup.pages = 2;
        const host::UIDRef d = session.NewDocument(setup);
        ASSERT_EQ(session.SaveDocumentAs(d.db, std::filesystem::path(doc.string())), host::kSuccess);
    }
    const bfs::path dragged = home.Path() / "dragged";
    terntest::DemoHostUi demo(home.Path());
    ASSERT_NO_FATAL_FAILURE(demo.Start({"open " + doc.string(), "tool 0x186232", "run until " + dragged.string() + " 60000",
                                        "invoke 0x1862E0"},
                                       120, false));
    static const std::regex viewRe(R"(ternhost: layout view (\d+),(\d+) \d+x\d+\n)");
    std::string out;
    std::smatch view;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            out = demo.Host().Output();
            return std::regex_search(out, view, viewRe) && out.find("tool 0x186232 active") != std::string::npos;
        },
        terntest::kStuckBound))
        << demo.Host().Output();
    const int left = std::stoi(view[1]), top = std::stoi(view[2]);
    // Points of the first page (shown from its top left, 20 pixels in, at zoom 1).
    const std::vector<std::pair<int, int>> points = {{120, 120}, {160, 150}, {220, 170}, {280, 230}};
    auto screen = [&](size_t i) {
        return std::to_string(left + points[i].first) + " " + std::to_string(top + points[i].second);
    };
    // One xdotool: the X server handles its moves and presses in order, and the host each
    // event it reads.
    std::string drag = "xdotool mousemove " + screen(0) + " mousedown 1";
    for (size_t i = 1; i < points.size(); ++i) drag += " mousemove " + screen(i);
    drag += " mouseup 1";
    // The dragged area of the view, before: the sketch shows in it once the host has had
    // the drag, and then the script may save.
    const unsigned long main = terntest::PaletteWindow(out, "ternhost");
    const auto mainAt = main ? terntest::ViewablePlacement(main) : std::nullopt;
    ASSERT_TRUE(mainAt) << out;
    const std::string area = "180x130+" + std::to_string(left + 110 - mainAt->x) + "+" + std::to_string(top + 110 - mainAt->y);
    const bfs::path before = home.Path() / "sketch-area.png";
    ASSERT_TRUE(terntest::CaptureCrop(main, area, before, home.Path()));
    int status = -1;
    const std::string shell = terntest::RunCapture(drag + " 2>&1", &status);
    ASSERT_EQ(status, 0) << shell;
    EXPECT_TRUE(terntest::AwaitState([&] { return terntest::CropDiffers(main, before, area, home.Path()) > 0; }))
        << "the sketch did not show";
    std::ofstream(dragged.string()) << "\n";
    ASSERT_TRUE(terntest::WaitUntil([&] { return bfs::exists(sidecar); }, terntest::kStuckBound)) << demo.Host().Output();
    demo.End(30s);
    // Two spreads without annotations make 40 bytes; a sketch of at least two points comes
    // on top: its base record (104 bytes with an empty name text), its version and count,
    // and 16 bytes a point.
    EXPECT_GE(bfs::file_size(sidecar), 40u + 104u + 8u + 2 * 16u) << demo.Host().Output();
}

} // namespace overlay_tools_ui_test
