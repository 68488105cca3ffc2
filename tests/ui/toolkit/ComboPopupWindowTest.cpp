// The combo box of the toolkit test plug-in's "Toolkit Widgets" palette in ternhost --ui,
// driven by xdotool: a click opens the popup under the box (its picture), type-ahead,
// Down and Return choose a row, a click outside chooses nothing; near the screen's bottom
// the popup opens over the box; the pointer resting in the bottom scroll zone scrolls the
// list and brings the up arrow; a click on a row chooses it.
// The plug-in prints the popup's window, bounds, side, offset and arrows.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "UiProcess.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace combo_popup_window_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/toolkit";
constexpr int kScreenHeight = 1024;

// ternhost --ui running `script` with its output in a file.
class Ternhost : public terntest::UiProcess {
public:
    Ternhost(const bfs::path& script, const bfs::path& out)
        : UiProcess({kTernhost, "--ui", "--plugins", kPlugIns, "--automate", script.string()}, out, 120)
    {
    }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int Bottom() const { return y + h; }
};

// The last popup line the plug-in printed (closed: none).
struct PopupLine {
    unsigned long window = 0;
    Rect bounds;
    bool under = false;
    int offset = 0;
    bool up = false, down = false;
};
std::optional<PopupLine> LastPopup(const std::string& out)
{
    static const std::regex re(
        R"(^toolkit: popup 0x([0-9a-f]+) (-?\d+),(-?\d+) (\d+)x(\d+) (under|over) offset (-?\d+) arrows (up|none),(down|none)$)");
    std::optional<PopupLine> last;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (l == "toolkit: popup closed") last.reset();
        if (!std::regex_match(l, m, re)) continue;
        last = PopupLine{std::stoul(m[1], nullptr, 16),
                         {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])},
                         m[6] == "under",
                         std::stoi(m[7]),
                         m[8] == "up",
                         m[9] == "down"};
    }
    return last;
}

// The combo box's bounds in its panel, as last laid out.
std::optional<Rect> ComboInPanel(const std::string& out)
{
    static const std::regex re(R"(^toolkit: combo at (-?\d+),(-?\d+) (\d+)x(\d+)$)");
    std::optional<Rect> last;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, re))
            last = Rect{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    return last;
}

class ComboPopupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        // A busy server can refuse a connection for a moment.
        ASSERT_TRUE(terntest::WaitUntil([&] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; }, terntest::kStuckBound));
        XSetErrorHandler(terntest::IgnoreXError);
        mDone = mHome.Path() / "done";
        const bfs::path script = mHome.Path() / "script.txt";
        std::ofstream(script.string()) << "run until " << mDone.string() << " 60000\n";
        mHost = std::make_unique<Ternhost>(script, mHome.Path() / "ternhost.out");
        ASSERT_TRUE(mHost->Started());
    }
    void TearDown() override
    {
        std::ofstream(mDone.string()) << "\n";
        if (mHost) {
            EXPECT_EQ(mHost->Wait(40s), 0) << mHost->Output();
        }
        if (mDisplay) XCloseDisplay(mDisplay);
    }

    // The combo box's screen bounds once its panel is viewable and still for a while.
    std::optional<Rect> ComboOnScreen()
    {
        std::optional<Rect> combo;
        std::optional<terntest::XPlacement> last;
        int still = 0;
        const bool found = terntest::WaitUntil(
            [&] {
                const std::string out = mHost->Output();
                const unsigned long palette = terntest::PaletteWindow(out, "Toolkit Widgets");
                const std::optional<Rect> inPanel = ComboInPanel(out);
                const ::Window panel = palette ? terntest::PanelOf(mDisplay, palette) : 0;
                const auto at = panel ? terntest::ViewablePlacement(panel) : std::nullopt;
                still = at && at == last ? still + 1 : 0;
                last = at;
                if (!at || !inPanel || still < 10) return false;
                combo = Rect{at->x + inPanel->x, at->y + inPanel->y, inPanel->w, inPanel->h};
                return true;
            },
            terntest::kStuckBound);
        EXPECT_TRUE(found) << mHost->Output();
        return found ? combo : std::nullopt;
    }

    // Clicks the box's middle and waits for its popup, viewable where the plug-in says.
    std::optional<PopupLine> OpenPopup(const Rect& combo)
    {
        const std::string failed = terntest::Xdotool("mousemove " + std::to_string(combo.x + combo.w / 2) + " " +
                                           std::to_string(combo.y + combo.h / 2) + " click 1");
        EXPECT_EQ(failed, "");
        std::optional<PopupLine> popup;
        const bool shown = terntest::WaitUntil(
            [&] {
                popup = LastPopup(mHost->Output());
                const auto at = popup ? terntest::ViewablePlacement(popup->window) : std::nullopt;
                return at && *at == terntest::XPlacement{popup->bounds.x, popup->bounds.y, popup->bounds.w,
                                                         popup->bounds.h};
            },
            terntest::kStuckBound);
        EXPECT_TRUE(shown) << mHost->Output();
        return shown ? popup : std::nullopt;
    }

    bool Closed()
    {
        return terntest::WaitUntil([&] { return mHost->Said("toolkit: popup closed") && !LastPopup(mHost->Output()); },
                                   terntest::kStuckBound);
    }

    terntest::TempHome mHome;
    bfs::path mDone;
    std::unique_ptr<Ternhost> mHost;
    Display* mDisplay = nullptr;
};

TEST_F(ComboPopupWindow, OpensUnderTheBoxAndTypeAheadChooses)
{
    const std::optional<Rect> combo = ComboOnScreen();
    ASSERT_TRUE(combo);
    const std::optional<PopupLine> popup = OpenPopup(*combo);
    ASSERT_TRUE(popup);
    // 60 rows are taller than the screen less 24: under the box, pushed up to fit, the
    // rest below the down arrow.
    EXPECT_TRUE(popup->under);
    EXPECT_EQ(popup->bounds.x, combo->x);
    EXPECT_EQ(popup->bounds.w, combo->w);
    EXPECT_EQ(popup->bounds.y, std::max(1, std::min(combo->Bottom(), kScreenHeight - popup->bounds.h - 6)));
    EXPECT_EQ(popup->offset, 0);
    EXPECT_FALSE(popup->up);
    EXPECT_TRUE(popup->down);

    terntest::ExpectWindowPicture(popup->window, "combo-popup.png", mHome.Path());

    // "Item 4" highlights "Item 40"; Down moves to "Item 41", Return chooses it.
    EXPECT_EQ(terntest::Xdotool("type --delay 50 'Item 4'"), "");
    EXPECT_EQ(terntest::Xdotool("key Down Return"), "");
    EXPECT_TRUE(terntest::WaitUntil([&] { return mHost->Said("toolkit: combo changed 41 Item 41"); }, terntest::kStuckBound))
        << mHost->Output();
    EXPECT_TRUE(Closed()) << mHost->Output();

    // Opened again, a click outside (on the main window) ends it with nothing.
    ASSERT_TRUE(OpenPopup(*combo));
    EXPECT_EQ(terntest::Xdotool("mousemove 300 300 click 1"), "");
    EXPECT_TRUE(Closed()) << mHost->Output();
    const std::string out = mHost->Output();
    EXPECT_EQ(out.find("toolkit: combo changed"), out.rfind("toolkit: combo changed")) << out;
}

TEST_F(ComboPopupWindow, OpensOverTheBoxNearTheBottomScrollsAndAClickChooses)
{
    std::optional<Rect> combo = ComboOnScreen();
    ASSERT_TRUE(combo);
    const unsigned long palette = terntest::PaletteWindow(mHost->Output(), "Toolkit Widgets");
    // Moved near the bottom; the popup opens once the host knows where the palette is.
    char moved[64];
    std::snprintf(moved, sizeof moved, "ternhost: window 0x%lx moved 970,880", palette);
    ASSERT_TRUE(terntest::InputUntil(
        "the palette's move", [&] { return terntest::Xdotool("windowmove " + std::to_string(palette) + " 970 880"); },
        [&] { return mHost->Said(moved); }))
        << mHost->Output();
    combo = ComboOnScreen();
    ASSERT_TRUE(combo);
    std::optional<PopupLine> popup = OpenPopup(*combo);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->under);
    EXPECT_EQ(popup->bounds.y, std::max(1, std::min(kScreenHeight - popup->bounds.h - 6, combo->y - popup->bounds.h)));
    EXPECT_LE(popup->bounds.y, combo->y);

    // The pointer rests in the bottom 24 px: the list scrolls and the up arrow comes. Sent
    // again, it moves by a pixel (a move to where the pointer is makes no event).
    int moves = 0;
    const PopupLine opened = *popup;
    EXPECT_TRUE(terntest::InputUntil(
        "the pointer into the scroll zone",
        [&] {
            return terntest::Xdotool("mousemove " + std::to_string(opened.bounds.x + opened.bounds.w / 2) + " " +
                                     std::to_string(opened.bounds.Bottom() - 8 - moves++ % 2));
        },
        [&] {
            popup = LastPopup(mHost->Output());
            return popup && popup->offset >= 24 * 3 && popup->up;
        }))
        << mHost->Output();
    ASSERT_TRUE(popup);

    // Out of the zone the scrolling stops; a click on a row chooses it.
    const int middle = popup->bounds.y + popup->bounds.h / 2;
    EXPECT_EQ(terntest::Xdotool("mousemove " + std::to_string(popup->bounds.x + 40) + " " + std::to_string(middle)), "");
    int still = 0, lastOffset = -1;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            popup = LastPopup(mHost->Output());
            still = popup && popup->offset == lastOffset ? still + 1 : 0;
            lastOffset = popup ? popup->offset : -1;
            return still >= 100;
        },
        terntest::kStuckBound));
    ASSERT_TRUE(popup);
    const int border = 2, rowHeight = 24;
    const int row = (middle - popup->bounds.y - border + popup->offset) / rowHeight;
    const int rowMiddle = popup->bounds.y + border - popup->offset + row * rowHeight + rowHeight / 2;
    EXPECT_EQ(terntest::Xdotool("mousemove " + std::to_string(popup->bounds.x + 40) + " " + std::to_string(rowMiddle) +
                      " click 1"),
              "");
    char chosen[64];
    std::snprintf(chosen, sizeof chosen, "toolkit: combo changed %d Item %02d", row + 1, row + 1);
    EXPECT_TRUE(terntest::WaitUntil([&] { return mHost->Said(chosen); }, terntest::kStuckBound)) << chosen << "\n" << mHost->Output();
    EXPECT_TRUE(Closed()) << mHost->Output();
}

} // namespace combo_popup_window_test
