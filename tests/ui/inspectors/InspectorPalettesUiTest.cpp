// ternhost --ui with TernCore and TernDesk against the demo stand-ins, on a copy of the
// demo's document 303: the Window menu lists "Template Box" and "Tool Info". The template
// box, shown from its entry, with frames A and B selected (A plain, B a template box)
// shows "Template box" mixed in red (its picture is the expected one) and "Replace tags"
// unticked; a real click on "Template box" (xdotool) ticks it, and each box selected alone
// then shows it ticked: the click wrote both. The tool info, shown from its entry, with
// frame B selected again shows B's item block (its picture is the expected one).
//
// Places in the template box's panel (150 x 50): "Template box" at (5, 5), 120 x 20, its
// tick box at the left end.
#include "DemoPaletteUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <fstream>
#include <string>

namespace inspector_palettes_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

// p303's frames as ternhost --dump numbers them: A and B.
const std::string kFrameA = "26", kFrameB = "28";
// "Template box"'s tick in the template box's panel.
constexpr int kTemplateTickX = 15, kTemplateTickY = 15;

class InspectorPalettesUi : public terntest::DemoPaletteUi {
protected:
    void SetUp() override
    {
        DemoPaletteUi::SetUp();
        if (!Ready())
            return;
        const bfs::path folder = mHome.Path() / "doc";
        bfs::create_directories(folder);
        bfs::copy_file(bfs::path(TERN_BINARY_DIR) / "demo" / "files" / "p303.indd", folder / "p303.indd");
        const std::string components = "palette components 0x1862C2";
        ASSERT_NO_FATAL_FAILURE(mDemo.Start(
            {"open " + (folder / "p303.indd").string(), "action 0x7F1862C2", "action 0x7F1862C4",
             "invoke 0x7F1862C2", "select items " + kFrameA + " " + kFrameB, "run 500", components,
             "run until " + Gate("clicked") + " 60000", "run 300", components, "select items " + kFrameA, "run 200",
             components, "select items " + kFrameB, "run 200", components, "palette hide 0x1862C2",
             "invoke 0x7F1862C4", "select none", "select items " + kFrameB, "run 500", "palette components 0x1862C4",
             "run until " + Gate("tool-info-seen") + " 60000"},
            240, true, [] { terntest::Xdotool("mousemove 1270 1010"); }));
    }
    // The listings of `palette components 0x1862C2` printed so far, each from its head on.
    std::vector<std::string> Listings() const
    {
        const std::string out = mDemo.Host().Output(), head = "palette 0x1862C2 components\n";
        std::vector<std::string> listings;
        for (size_t at = out.find(head); at != std::string::npos;) {
            const size_t next = out.find(head, at + head.size());
            listings.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        return listings;
    }
    // The line of toggle `name` in `listing`; empty when it has none.
    static std::string Toggle(const std::string& listing, const std::string& name)
    {
        const size_t at = listing.find("ToggleButton \"" + name + "\" ");
        return at == std::string::npos ? std::string() : listing.substr(at, listing.find('\n', at) - at);
    }
};

TEST_F(InspectorPalettesUi, TemplateBoxClickWritesEverySelectedBoxAndToolInfoShowsTheBox)
{
    ASSERT_TRUE(terntest::WaitUntil([&] { return Listings().size() >= 1 && !Toggle(Listings()[0], "Replace tags").empty(); },
                                    90s))
        << mDemo.Host().Output();
    EXPECT_TRUE(mDemo.Host().Said("action 0x7F1862C2 enabled Template Box")) << mDemo.Host().Output();
    EXPECT_TRUE(mDemo.Host().Said("action 0x7F1862C4 enabled Tool Info")) << mDemo.Host().Output();
    EXPECT_TRUE(mDemo.Host().Said("selected 2 items")) << mDemo.Host().Output();
    const std::string mixed = Listings()[0];
    EXPECT_NE(Toggle(mixed, "Template box").find("enabled off"), std::string::npos) << mixed;
    EXPECT_NE(Toggle(mixed, "Template box").find("colour 0x1000100=#FFFF0000"), std::string::npos) << mixed;
    EXPECT_NE(Toggle(mixed, "Replace tags").find("enabled off"), std::string::npos) << mixed;
    EXPECT_EQ(Toggle(mixed, "Replace tags").find("colour"), std::string::npos) << mixed;
    const auto panel = Panel("Template Box");
    ASSERT_TRUE(panel) << mDemo.Host().Output();
    terntest::ExpectWindowPicture(Palette("Template Box"), "template-box-palette.png", mHome.Path());

    // A real click on the mixed toggle ticks it and writes both boxes.
    EXPECT_EQ(terntest::Xdotool("mousemove " + std::to_string(panel->x + kTemplateTickX) + " " +
                                std::to_string(panel->y + kTemplateTickY) + " click 1"),
              "");
    terntest::Xdotool("mousemove 1270 1010");
    Open("clicked");
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return Listings().size() >= 4 && !Toggle(Listings()[3], "Replace tags").empty(); }, 60s))
        << mDemo.Host().Output();
    const std::vector<std::string> after = Listings();
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i); // the click's palette, then A alone, then B alone
        EXPECT_NE(Toggle(after[i], "Template box").find("enabled on"), std::string::npos) << after[i];
        EXPECT_EQ(Toggle(after[i], "Template box").find("colour"), std::string::npos) << after[i];
    }

    // The tool info with B selected.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return mDemo.Host().Output().find("TextEditor \"Text Info\" enabled \"PageItem") != std::string::npos; },
        60s))
        << mDemo.Host().Output();
    EXPECT_TRUE(Panel("Tool Info")) << mDemo.Host().Output();
    terntest::ExpectWindowPicture(Palette("Tool Info"), "tool-info-palette.png", mHome.Path());
    Open("tool-info-seen");

    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

} // namespace inspector_palettes_ui_test
