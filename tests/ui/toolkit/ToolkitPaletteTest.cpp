// ternhost with --ui under X showing the toolkit test plug-in's palette, whose view derives
// JuceView: the panel's native window, its picture, a resize held at the panel's minimum,
// and a new panel in a new window after the palette is closed and shown again.
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "UiProcess.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace toolkit_palette_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/toolkit";
const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/toolkit-palette.png";
const char* const kPalette = "0x1862F3";

// ternhost --ui running `script` with its output in a file.
class Ternhost : public terntest::UiProcess {
public:
    Ternhost(const bfs::path& script, const bfs::path& out)
        : UiProcess({kTernhost, "--ui", "--plugins", kPlugIns, "--automate", script.string()}, out, 90)
    {
    }
};

// The X windows of the palettes titled "Toolkit Palette", in the order they were made.
std::vector<unsigned long> PaletteWindows(const std::string& out)
{
    std::vector<unsigned long> ids;
    static const std::regex re(R"(^ternhost: window 0x([0-9a-f]+) \S+ \S+ Toolkit Palette$)");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, re)) ids.push_back(std::stoul(m[1], nullptr, 16));
    return ids;
}

// The window tree under `w` with sizes, for failure messages.
std::string Tree(Display* d, ::Window w, int depth = 0)
{
    XWindowAttributes a{};
    const bool ok = XGetWindowAttributes(d, w, &a);
    std::string out = std::string(depth * 2, ' ') + std::to_string(w) + " " +
                      (ok ? std::to_string(a.width) + "x" + std::to_string(a.height) : std::string("gone")) + "\n";
    if (depth < 4)
        for (::Window c : terntest::ChildWindows(d, w)) out += Tree(d, c, depth + 1);
    return out;
}

std::pair<int, int> SizeOf(Display* d, ::Window w)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return {-1, -1};
    return {a.width, a.height};
}

// Pixels of the window's capture that differ from the fixture at 10 % fuzz; -1 when the
// capture or comparison fails.
long DifferingPixels(unsigned long window, const bfs::path& actual, const bfs::path& diff)
{
    int status = -1;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    terntest::RunCapture("import -window " + std::string(id) + " " + actual.string() + " 2>&1", &status);
    if (status != 0) return -1;
    return terntest::DifferingPixels(actual.string(), kFixture, diff.string());
}

std::string KeepFailure(const bfs::path& actual, const bfs::path& diff)
{
    bfs::path folder = terntest::OutputFolder("ui");
    if (folder.empty()) folder = bfs::temp_directory_path() / ("tern-ui-toolkit-" + std::to_string(getpid()));
    bfs::create_directories(folder);
    for (const auto& f : {actual, diff})
        if (bfs::exists(f)) bfs::copy_file(f, folder / f.filename(), bfs::copy_options::overwrite_existing);
    return folder.string();
}

TEST(ToolkitPalette, JuceViewPanelInThePalettesWindow)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    // Shown at start; once the test has checked the first panel, closed, shown again and
    // resized below the panel's minimum; then held until the test has checked the second.
    const bfs::path checked1 = home.Path() / "checked-1", checked2 = home.Path() / "checked-2";
    const bfs::path script = home.Path() / "script.txt";
    std::ofstream(script.string()) << "run until " << checked1.string() << " 60000\npalette hide " << kPalette
                                   << "\nrun 300\npalette show " << kPalette << "\nrun 500\npalette resize " << kPalette
                                   << " 100 100\nrun until " << checked2.string() << " 60000\n";
    auto touch = [](const bfs::path& f) { std::ofstream(f.string()) << "\n"; };
    const bfs::path out = home.Path() / "ternhost.out";
    Ternhost ternhost(script, out);
    ASSERT_TRUE(ternhost.Started());
    struct Release {
        std::function<void()> f;
        ~Release() { f(); }
    } release{[&] { touch(checked1), touch(checked2); }};
    ASSERT_TRUE(terntest::WaitUntil([&] { return ternhost.Said("toolkit: panel 1"); }, terntest::kStuckBound)) << ternhost.Output();
    std::vector<unsigned long> palettes = PaletteWindows(ternhost.Output());
    ASSERT_EQ(palettes.size(), 1u) << ternhost.Output();

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSetErrorHandler(terntest::IgnoreXError);
    struct CloseDisplay {
        Display* d;
        ~CloseDisplay() { XCloseDisplay(d); }
    } closeDisplay{d};

    // The panel sits in the palette's second child, sized by the view (the palette's
    // panel: 240 x 180 under its title bar).
    ::Window first = 0;
    std::pair<int, int> size{-1, -1};
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            first = terntest::PanelOf(d, palettes[0]);
            size = first ? SizeOf(d, first) : std::make_pair(-1, -1);
            return size == std::make_pair(240, 180);
        },
        terntest::kStuckBound))
        << "panel " << first << " " << size.first << "x" << size.second << "\n" << Tree(d, palettes[0]) << ternhost.Output();

    const bfs::path actual = home.Path() / "toolkit-actual.png", diff = home.Path() / "toolkit-diff.png";
    const long budget = 240 * 200 * 2 / 1000;
    long differing = -1;
    static_cast<void>(terntest::WaitUntil(
        [&] {
            differing = DifferingPixels(palettes[0], actual, diff);
            return differing >= 0 && differing <= budget;
        },
        terntest::kStuckBound));
    if (differing < 0 || differing > budget)
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); kept in " << KeepFailure(actual, diff);
    touch(checked1);

    // Closed and shown again: a new panel in the new window; the resize is held at the
    // panel's minimum, and the panel's window follows.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return ternhost.Said("palette " + std::string(kPalette) + " size 200x150"); }, terntest::kStuckBound))
        << ternhost.Output();
    EXPECT_TRUE(ternhost.Said("toolkit: panel 2")) << ternhost.Output();
    EXPECT_FALSE(ternhost.Said("toolkit: panel 3")) << ternhost.Output();
    palettes = PaletteWindows(ternhost.Output());
    ASSERT_EQ(palettes.size(), 2u) << ternhost.Output();
    ::Window second = 0;
    EXPECT_TRUE(terntest::WaitUntil(
        [&] {
            second = terntest::PanelOf(d, palettes[1]);
            size = second ? SizeOf(d, second) : std::make_pair(-1, -1);
            return size == std::make_pair(200, 150);
        },
        terntest::kStuckBound))
        << "panel " << second << " " << size.first << "x" << size.second << "\n" << Tree(d, palettes[1]) << ternhost.Output();
    EXPECT_NE(second, first);
    touch(checked2);

    EXPECT_EQ(ternhost.Wait(40s), 0) << ternhost.Output();
    EXPECT_TRUE(ternhost.Said("ternhost: shut down")) << ternhost.Output();
}

} // namespace toolkit_palette_test
