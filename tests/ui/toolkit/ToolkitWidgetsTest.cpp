// The date field, colour swatch and paginator of the toolkit test plug-in's "Toolkit
// Widgets" palette in ternhost --ui, driven by xdotool: the whole palette's picture; a
// click on the date opens the calendar (its picture) and a click on a day closes it with
// that date; a click on the swatch opens the colour call-out (its picture) and Cancel
// keeps the colour. The plug-in prints the widgets' places, the popups' windows and what
// the widgets tell.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "UiProcess.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace toolkit_widgets_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/toolkit";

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
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
};

// The last match of `re` in the output, or nothing.
std::optional<std::smatch> LastMatch(const std::string& out, const std::regex& re, std::vector<std::string>& lines)
{
    lines.clear();
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::optional<std::smatch> last;
    for (const std::string& l : lines)
        if (std::smatch m; std::regex_match(l, m, re)) last = m;
    return last;
}

// The bounds the plug-in last printed for `widget` ("toolkit: <widget> at X,Y WxH").
std::optional<Rect> InPanel(const std::string& out, const std::string& widget)
{
    const std::regex re("^toolkit: " + widget + R"( at (-?\d+),(-?\d+) (\d+)x(\d+)$)");
    std::vector<std::string> lines;
    const auto m = LastMatch(out, re, lines);
    if (!m) return std::nullopt;
    return Rect{std::stoi((*m)[1]), std::stoi((*m)[2]), std::stoi((*m)[3]), std::stoi((*m)[4])};
}

// A popup the plug-in reported open ("toolkit: <what> 0xWINDOW X,Y WxH[ ...]"), unless it
// reported it closed after.
struct Popup {
    unsigned long window = 0;
    Rect bounds;
    std::string rest;
};
std::optional<Popup> OpenPopup(const std::string& out, const std::string& what)
{
    static const std::regex line(R"(^toolkit: (\S+) (?:0x([0-9a-f]+) (-?\d+),(-?\d+) (\d+)x(\d+)(.*)|closed)$)");
    std::optional<Popup> last;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, line) || m[1] != what) continue;
        if (!m[2].matched) {
            last.reset();
            continue;
        }
        last = Popup{std::stoul(m[2], nullptr, 16),
                     {std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])},
                     m[7]};
    }
    return last;
}

std::string Click(int x, int y) { return terntest::Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }

class ToolkitWidgets : public ::testing::Test {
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

    // The widget's screen bounds once the palette's panel is viewable and still for a while.
    std::optional<Rect> OnScreen(const std::string& widget)
    {
        std::optional<Rect> found;
        std::optional<terntest::XPlacement> last;
        int still = 0;
        const bool placed = terntest::WaitUntil(
            [&] {
                const std::string out = mHost->Output();
                const unsigned long palette = terntest::PaletteWindow(out, "Toolkit Widgets");
                const std::optional<Rect> inPanel = InPanel(out, widget);
                const ::Window panel = palette ? terntest::PanelOf(mDisplay, palette) : 0;
                const auto at = panel ? terntest::ViewablePlacement(panel) : std::nullopt;
                still = at && at == last ? still + 1 : 0;
                last = at;
                if (!at || !inPanel || still < 10) return false;
                found = Rect{at->x + inPanel->x, at->y + inPanel->y, inPanel->w, inPanel->h};
                return true;
            },
            terntest::kStuckBound);
        EXPECT_TRUE(placed) << mHost->Output();
        return placed ? found : std::nullopt;
    }

    // Clicks the middle of `widget` and waits for the popup `what`, viewable.
    std::optional<Popup> ClickAndWait(const Rect& widget, const std::string& what)
    {
        EXPECT_EQ(Click(widget.CentreX(), widget.CentreY()), "");
        std::optional<Popup> popup;
        const bool shown = terntest::WaitUntil(
            [&] {
                popup = OpenPopup(mHost->Output(), what);
                return popup && terntest::ViewablePlacement(popup->window);
            },
            terntest::kStuckBound);
        EXPECT_TRUE(shown) << mHost->Output();
        return shown ? popup : std::nullopt;
    }

    bool Closed(const std::string& what)
    {
        return terntest::WaitUntil(
            [&] { return mHost->Said("toolkit: " + what + " closed") && !OpenPopup(mHost->Output(), what); }, terntest::kStuckBound);
    }

    void ExpectPicture(unsigned long window, const std::string& name) const
    {
        terntest::ExpectWindowPicture(window, name, mHome.Path());
    }

    terntest::TempHome mHome;
    bfs::path mDone;
    std::unique_ptr<Ternhost> mHost;
    Display* mDisplay = nullptr;
};

TEST_F(ToolkitWidgets, PaletteMatchesItsPicture)
{
    ASSERT_TRUE(OnScreen("pager"));
    ExpectPicture(terntest::PaletteWindow(mHost->Output(), "Toolkit Widgets"), "toolkit-widgets.png");
}

TEST_F(ToolkitWidgets, DateOpensTheCalendarAndADayClosesItWithThatDate)
{
    const std::optional<Rect> date = OnScreen("date");
    ASSERT_TRUE(date);
    const std::optional<Popup> calendar = ClickAndWait(*date, "calendar");
    ASSERT_TRUE(calendar);
    ExpectPicture(calendar->window, "calendar-popup.png");

    // Day cells: 7 columns of (W - 2m) / 7 from m = 0.067 W, rows of (H - 2t) / 9 from
    // t = 0.022 H, the grid from the third row; Saturday of the third week is 16 March.
    const Rect& c = calendar->bounds;
    const int m = static_cast<int>(static_cast<float>(c.w) * 0.067f), t = static_cast<int>(static_cast<float>(c.h) * 0.022f);
    const int b = (c.h - 2 * t) / 9, a = (c.w - 2 * m) / 7;
    EXPECT_EQ(Click(c.x + m + 6 * a + a / 2, c.y + t + 4 * b + b / 2), "");
    EXPECT_TRUE(terntest::WaitUntil([&] { return mHost->Said("toolkit: date changed 16/03/2024"); }, terntest::kStuckBound))
        << mHost->Output();
    EXPECT_TRUE(Closed("calendar")) << mHost->Output();
}

TEST_F(ToolkitWidgets, SwatchOpensTheColourCallOutAndCancelKeepsTheColour)
{
    const std::optional<Rect> swatch = OnScreen("swatch");
    ASSERT_TRUE(swatch);
    const std::optional<Popup> callout = ClickAndWait(*swatch, "callout");
    ASSERT_TRUE(callout);
    ExpectPicture(callout->window, "colour-selector.png");

    // A pick in the colour space changes the picker only.
    EXPECT_EQ(Click(callout->bounds.CentreX(), callout->bounds.CentreY()), "");
    std::smatch cancel;
    static const std::regex re(R"(^ cancel (-?\d+),(-?\d+)$)");
    ASSERT_TRUE(std::regex_match(callout->rest, cancel, re)) << callout->rest;
    EXPECT_EQ(Click(std::stoi(cancel[1]), std::stoi(cancel[2])), "");
    EXPECT_TRUE(terntest::WaitUntil([&] { return mHost->Said("toolkit: colour FF3366CC"); }, terntest::kStuckBound)) << mHost->Output();
    EXPECT_TRUE(Closed("callout")) << mHost->Output();
}

} // namespace toolkit_widgets_test
