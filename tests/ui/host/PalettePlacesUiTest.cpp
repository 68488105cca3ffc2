// Where palettes stand, driven only by real X input (xdotool):
// - ternhost --ui with both plug-ins against the demo stand-ins, p301 open: every entry of
//   the Window menu clicked, on the 1280 x 1024 test display and on a 1600 x 1000 display
//   of the test's own; no two palettes' visible windows overlap, none is off the screen or
//   over the layout view;
// - the UI test plug-in's palette dragged by its title and resized from its lower-right
//   corner stands so again after a restart, and docks again when dropped at the right edge.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "UiProcess.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace palette_places_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;
using terntest::XPlacement;

struct Line {
    unsigned long id;
    std::string title;
};

// The palette windows of ternhost's output ("ternhost: window ..." lines after the main
// window's), in the order they opened.
std::vector<Line> PaletteLines(const std::string& output)
{
    static const std::regex re(R"(^ternhost: window 0x([0-9a-f]+) \S+ \S+ (.+)$)");
    std::vector<Line> lines;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, re) && m[2] != "ternhost") lines.push_back({std::stoul(m[1], nullptr, 16), m[2]});
    return lines;
}

// The layout view's place from ternhost's last "ternhost: layout view X,Y WxH" line.
std::optional<XPlacement> LayoutView(const std::string& output)
{
    static const std::regex re(R"(^ternhost: layout view (-?\d+),(-?\d+) (\d+)x(\d+)$)");
    std::optional<XPlacement> last;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, re))
            last = XPlacement{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    return last;
}

bool Overlap(const XPlacement& a, const XPlacement& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const XPlacement& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
           std::to_string(p.height);
}

std::string Describe(const std::optional<XPlacement>& p) { return p ? Describe(*p) : "not viewable"; }

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The menu bar's "Window", after "File", "Edit" and "Layout".
constexpr int kWindowMenuX = 215;

// The screen's size.
std::pair<int, int> ScreenSize()
{
    // A busy X server can refuse a connection for a moment.
    Display* d = nullptr;
    if (!terntest::AwaitState([&] { return (d = XOpenDisplay(nullptr)) != nullptr; })) return {0, 0};
    const std::pair<int, int> size{DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    XCloseDisplay(d);
    return size;
}

// Opens every entry of the Window menu with clicks (the menu bar's "Window", then the
// entry), waiting for each palette's window; then, once every palette window stands still,
// expects the visible ones apart, on the screen and clear of the layout view.
void OpenEveryPaletteApart(terntest::DemoHostUi& demo)
{
    const auto [screenWidth, screenHeight] = ScreenSize();
    ASSERT_GT(screenWidth, 0);
    // The menu's entries: its popup's height in rows.
    std::optional<XPlacement> menu;
    ASSERT_TRUE(terntest::InputUntil(
        "the menu bar's \"Window\"", [] { return terntest::ClickAt(kWindowMenuX, 31); },
        [&] { return (menu = terntest::ViewablePlacement(terntest::WindowNamed("menu"))).has_value(); }))
        << demo.Host().Output();
    const int entries = menu->height / 22;
    ASSERT_GE(entries, 8);
    ASSERT_EQ(terntest::Xdotool("key Escape"), "");
    ASSERT_TRUE(terntest::AwaitState([&] { return terntest::WindowNamed("menu") == 0; }));
    for (int row = 0; row < entries; ++row) {
        const size_t before = PaletteLines(demo.Host().Output()).size();
        EXPECT_TRUE(terntest::ChooseInPopup(
            "entry " + std::to_string(row) + " of the Window menu", [] { return terntest::ClickAt(kWindowMenuX, 31); },
            [] { return terntest::WindowNamed("menu"); },
            [row](const XPlacement&) {
                return terntest::Point{kWindowMenuX + 36, 57 + 22 * row};
            },
            [&] { return PaletteLines(demo.Host().Output()).size() > before; }))
            << "entry " << row << "\n"
            << demo.Host().Output();
    }
    ASSERT_EQ(terntest::Xdotool("mousemove " + At(screenWidth / 2, 5)), "");

    const std::vector<Line> lines = PaletteLines(demo.Host().Output());
    ASSERT_EQ(static_cast<int>(lines.size()), entries);
    // Every window still for a while: the visible ones' places.
    std::vector<std::pair<std::string, XPlacement>> shown;
    int still = 0;
    std::vector<std::optional<XPlacement>> last(lines.size());
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            bool same = true;
            for (size_t i = 0; i < lines.size(); ++i) {
                const auto now = terntest::ViewablePlacement(lines[i].id);
                same = same && now == last[i];
                last[i] = now;
            }
            still = same ? still + 1 : 0;
            return still >= 10;
        },
        60s));
    for (size_t i = 0; i < lines.size(); ++i)
        if (last[i]) shown.emplace_back(lines[i].title, *last[i]);
    ASSERT_GE(shown.size(), 4u);
    const std::optional<XPlacement> view = LayoutView(demo.Host().Output());
    ASSERT_TRUE(view) << demo.Host().Output();
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [title, p] = shown[i];
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.width <= screenWidth && p.y + p.height <= screenHeight)
            << title << " off the screen: " << Describe(p);
        EXPECT_FALSE(Overlap(p, *view)) << title << " " << Describe(p) << " over the layout view " << Describe(*view);
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(p, shown[j].second))
                << title << " " << Describe(p) << " over " << shown[j].first << " " << Describe(shown[j].second);
    }
}

class PalettePlacesUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        mDoc = mHome.Path() / "doc";
        bfs::create_directories(mDoc);
        bfs::copy_file(bfs::path(TERN_BINARY_DIR) / "demo" / "files" / "p301.indd", mDoc / "p301.indd");
    }
    void Run()
    {
        terntest::DemoHostUi demo(mHome.Path());
        ASSERT_NO_FATAL_FAILURE(demo.Start({"open " + (mDoc / "p301.indd").string()}, 300, true));
        ASSERT_TRUE(terntest::WaitUntil([&] { return LayoutView(demo.Host().Output()).has_value(); }, 60s))
            << demo.Host().Output();
        OpenEveryPaletteApart(demo);
        terntest::Xdotool("mousemove 1270 990");
        demo.End(60s);
    }

    terntest::TempHome mHome;
    bfs::path mDoc;
};

TEST_F(PalettePlacesUi, EveryPaletteApartOnTheTestScreen) { Run(); }

// The same on a 1600 x 1000 display of the test's own (an Xvfb it starts).
TEST_F(PalettePlacesUi, EveryPaletteApartOnAWideScreen)
{
    const bfs::path displayFile = mHome.Path() / "display";
    // SIGUSR1 at its default: an Xvfb that finds it ignored (as xvfb-run leaves it) signals
    // its parent when ready.
    terntest::UiProcess xvfb({"sh", "-c",
                              "exec env --default-signal=USR1 Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>" +
                                  displayFile.string()},
                             mHome.Path() / "xvfb.out", 600);
    std::string number;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            number = terntest::ReadAll(displayFile);
            return !number.empty() && number.back() == '\n';
        },
        60s))
        << terntest::ReadAll(mHome.Path() / "xvfb.out");
    number.pop_back();
    // DISPLAY names it for the test's programs and queries, and the test display again
    // before this one goes (the shared connection of the queries follows DISPLAY).
    struct UseDisplay {
        std::string kept;
        bool had;
        explicit UseDisplay(const std::string& name) : had(std::getenv("DISPLAY") != nullptr)
        {
            if (had) kept = std::getenv("DISPLAY");
            setenv("DISPLAY", name.c_str(), 1);
        }
        ~UseDisplay()
        {
            if (had)
                setenv("DISPLAY", kept.c_str(), 1);
            else
                unsetenv("DISPLAY");
            static_cast<void>(terntest::ViewablePlacement(0));
        }
    } use(":" + number);
    EXPECT_EQ(ScreenSize(), std::make_pair(1600, 1000));
    Run();
}

// The UI test plug-in's palette (shown at start, docked at the right edge): dragged by
// its title to the left, resized from its corner; after a restart it stands there at that
// size; dropped at the right edge it docks again.
TEST(PalettePlacesUiRestart, AMovedPaletteComesBackAfterARestart)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home; // the workspace file goes to its profile folder
    const std::string ternhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
    const std::string plugins = std::string(TERN_BINARY_DIR) + "/test-plugins/ui";
    // Each run lasts until its file `<name>.go` exists, then shuts down as at the end of a day.
    const auto start = [&](const std::string& name) {
        const bfs::path script = home.Path() / (name + ".txt");
        std::ofstream(script.string()) << "run until " << (home.Path() / (name + ".go")).string() << " 60000\n"
                                       << "run until " << (home.Path() / (name + ".go")).string() << " 60000\n";
        auto host = std::make_unique<terntest::UiProcess>(
            std::vector<std::string>{ternhost, "--ui", "--plugins", plugins, "--automate", script.string()},
            home.Path() / (name + ".out"), 150);
        EXPECT_TRUE(terntest::WaitUntil([&] { return host->Output().find("ternhost: started\n") != std::string::npos; },
                                        60s))
            << host->Output();
        return host;
    };
    const auto stop = [&](terntest::UiProcess& host, const std::string& name) {
        std::ofstream((home.Path() / (name + ".go")).string()) << "\n";
        return host.Wait(60s);
    };
    const auto settled = [](terntest::UiProcess& host) {
        return terntest::SettledPlacement([&] { return terntest::PaletteWindow(host.Output(), "Test Palette"); }, 60s);
    };
    const auto [screenWidth, screenHeight] = ScreenSize();
    static_cast<void>(screenHeight);
    ASSERT_GT(screenWidth, 0);

    XPlacement moved;
    {
        auto host = start("first");
        const auto docked = settled(*host);
        ASSERT_TRUE(docked) << host->Output();
        EXPECT_EQ(docked->x + docked->width, screenWidth); // at the right edge
        const unsigned long window = terntest::PaletteWindow(host->Output(), "Test Palette");
        // The title pressed and dragged 700 left and 300 down, in steps.
        const int x = docked->x + 40, y = docked->y + 10;
        ASSERT_EQ(terntest::Xdotool("mousemove " + At(x, y) + " mousedown 1 mousemove " + At(x - 200, y + 100) +
                                    " mousemove " + At(x - 500, y + 200) + " mousemove " + At(x - 700, y + 300) +
                                    " mouseup 1"),
                  "");
        XPlacement want{docked->x - 700, docked->y + 300, docked->width, docked->height};
        EXPECT_TRUE(terntest::WaitUntil([&] { return terntest::ViewablePlacement(window) == want; }, 60s))
            << Describe(terntest::ViewablePlacement(window));
        // The lower-right corner dragged 60 right and 40 down.
        const int cx = want.x + want.width - 3, cy = want.y + want.height - 3;
        ASSERT_EQ(terntest::Xdotool("mousemove " + At(cx, cy) + " mousedown 1 mousemove " + At(cx + 30, cy + 20) +
                                    " mousemove " + At(cx + 60, cy + 40) + " mouseup 1"),
                  "");
        want.width += 60;
        want.height += 40;
        EXPECT_TRUE(terntest::WaitUntil([&] { return terntest::ViewablePlacement(window) == want; }, 60s))
            << Describe(terntest::ViewablePlacement(window));
        moved = want;
        EXPECT_EQ(stop(*host, "first"), 0) << host->Output();
    }
    {
        auto host = start("second");
        const auto again = settled(*host);
        ASSERT_TRUE(again) << host->Output();
        EXPECT_EQ(*again, moved) << Describe(*again);
        // Dropped with the pointer at the main window's right edge: docked at the edge again.
        const unsigned long window = terntest::PaletteWindow(host->Output(), "Test Palette");
        const int x = again->x + 40, y = again->y + 10;
        ASSERT_EQ(terntest::Xdotool("mousemove " + At(x, y) + " mousedown 1 mousemove " + At(x + 300, y) +
                                    " mousemove " + At(screenWidth - 10, 300) + " mouseup 1"),
                  "");
        EXPECT_TRUE(terntest::WaitUntil(
            [&] {
                const auto p = terntest::ViewablePlacement(window);
                return p && p->x + p->width == screenWidth && p->y == 44;
            },
            60s))
            << Describe(terntest::ViewablePlacement(window));
        EXPECT_EQ(stop(*host, "second"), 0) << host->Output();
    }
}

} // namespace palette_places_ui_test
