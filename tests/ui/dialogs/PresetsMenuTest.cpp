// ternhost --ui with TernCore and TernDesk against the demo stand-ins (editorial server
// and desktop client): TernDesk's presets entry, enabled for the demo user, opens the
// window "Tern Presets", whose picture with a fresh profile is the expected one; two clicks
// on "Name" flip the rows; Escape ends it and the script goes on.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "TempHome.h"
#include "UiProcess.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace presets_menu_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

// The X window of the dialog titled `title`, once viewable; 0 when there is none.
unsigned long DialogWindow(const std::string& title)
{
    int status = -1;
    const std::string out = terntest::RunCapture("xdotool search --name '^" + title + "$' 2>/dev/null", &status);
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        if (line.empty()) continue;
        const unsigned long id = std::stoul(line);
        if (terntest::ViewablePlacement(id)) return id;
    }
    return 0;
}

// Pixels of `a`'s crop that differ from `b`'s crop at 10 % fuzz; -1 on failure.
long CropDiffers(const bfs::path& a, const std::string& cropA, const bfs::path& b, const std::string& cropB,
                 const bfs::path& folder)
{
    const bfs::path ca = folder / "crop-a.png", cb = folder / "crop-b.png", diff = folder / "crop-diff.png";
    int status = -1;
    terntest::RunCapture("convert " + a.string() + " -crop " + cropA + " +repage " + ca.string(), &status);
    if (status != 0) return -1;
    terntest::RunCapture("convert " + b.string() + " -crop " + cropB + " +repage " + cb.string(), &status);
    if (status != 0) return -1;
    return terntest::DifferingPixels(ca.string(), cb.string(), diff.string());
}

TEST(PresetsMenu, TernhostRunsThePresetsDialogFromTheTernMenu)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    terntest::DemoHostUi demo(home.Path());
    ASSERT_NO_FATAL_FAILURE(demo.Start({"action 0x186246", "invoke 0x186246"}, 120, false));
    terntest::UiProcess& ternhost = demo.Host();
    ASSERT_TRUE(terntest::WaitUntil([&] { return ternhost.Output().find("action 0x186246 ") != std::string::npos; },
                                    terntest::kStuckBound))
        << ternhost.Output();
    EXPECT_TRUE(ternhost.Said("action 0x186246 enabled PDF Presets...")) << ternhost.Output();

    unsigned long window = 0;
    ASSERT_TRUE(terntest::WaitUntil([&] { return (window = DialogWindow("Tern Presets")) != 0; }, terntest::kStuckBound))
        << ternhost.Output();
    const std::string id = std::to_string(window);

    // The first picture: "Press" (version 1) from the server, then the workspace's MARLET;
    // the pointer away from it (an earlier run may have left it over the header).
    int status = -1;
    terntest::RunCapture("xdotool mousemove 1270 1010 2>&1", &status);
    terntest::ExpectWindowPicture(window, "presets-dialog.png", home.Path()); // the dialog and its frame
    const bfs::path first = terntest::PictureCapture(home.Path(), "presets-dialog.png");

    // "Name" twice: Z to A (as listed), then A to Z: the two rows change places.
    // The header sorts on each click, a double click too.
    const std::string clicked =
        terntest::RunCapture("xdotool mousemove --window " + id + " 60 20 click 1 click 1 2>&1", &status);
    ASSERT_EQ(status, 0) << clicked;
    const bfs::path flipped = home.Path() / "presets-flipped.png";
    const std::string row0 = "240x18+10+37", row1 = "240x18+10+59"; // name cells of rows 0 and 1
    long swapped = -1;
    static_cast<void>(terntest::WaitUntil(
        [&] {
            swapped = !terntest::CaptureWindow(window, flipped)
                          ? -1
                          : std::max(CropDiffers(first, row0, flipped, row1, home.Path()),
                                     CropDiffers(first, row1, flipped, row0, home.Path()));
            return swapped == 0;
        },
        terntest::kStuckBound));
    EXPECT_EQ(swapped, 0) << "kept in " << terntest::KeepUiFiles({first, flipped});
    EXPECT_GT(CropDiffers(first, row0, flipped, row0, home.Path()), 0)
        << "kept in " << terntest::KeepUiFiles({first, flipped});

    // Escape ends the dialog; the script goes on to its end.
    const std::string escaped = terntest::RunCapture("xdotool key Escape 2>&1", &status);
    ASSERT_EQ(status, 0) << escaped;
    ASSERT_TRUE(terntest::WaitUntil([&] { return ternhost.Said("invoked 0x186246"); }, terntest::kStuckBound)) << ternhost.Output();
    demo.End(60s);
    EXPECT_TRUE(ternhost.Said("ternhost: shut down")) << ternhost.Output();
    EXPECT_EQ(DialogWindow("Tern Presets"), 0u);

    const std::string commands = demo.Commands();
    EXPECT_NE(("\n" + commands).find("\n113\n"), std::string::npos) << commands;
}

} // namespace presets_menu_test
