// ternhost with --ui under X: its windows, the UI test plug-in's palette as it shows on
// the screen, and the palette's native window tree before and after a resize.
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace host_palette_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kUiPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/ui";
const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/palette.png";

// ternhost --ui running with its output in a file; stopped (SIGTERM) when it goes.
class Ternhost {
public:
    explicit Ternhost(const bfs::path& out, const std::vector<std::string>& extra = {"--for", "50"}) : mOut(out)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {"timeout", "60", kTernhost, "--ui", "--plugins", kUiPlugIns};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, "timeout", &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Ternhost() { static_cast<void>(Stop()); }
    // Stops it and returns its exit status; -1 when it does not end within 20 s.
    int Stop() { return End(true); }
    // Waits for it to end by itself and returns its exit status; stopped and -1 when it does
    // not end within 20 s.
    int Wait() { return End(false); }
    bool Started() const { return mPid > 0; }
    std::string Output() const { return terntest::ReadAll(mOut); }
    // Whether it runs and has printed "ternhost: started" within 30 s.
    bool WaitUntilStarted() const
    {
        return Started() &&
               terntest::WaitUntil([&] { return Output().find("ternhost: started\n") != std::string::npos; }, terntest::kStuckBound);
    }

private:
    int End(bool stop)
    {
        if (mPid <= 0) return mStatus;
        if (stop) kill(mPid, SIGTERM);
        int status = 0;
        const bool ended = terntest::WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, terntest::kStuckBound);
        if (!ended) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
        }
        mPid = 0;
        mStatus = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return mStatus;
    }

    bfs::path mOut;
    pid_t mPid = -1;
    int mStatus = -1;
};

struct WindowLine {
    unsigned long id;
    int x, y, w, h;
    std::string title;
};

std::vector<WindowLine> WindowLines(const std::string& out)
{
    std::vector<WindowLine> lines;
    static const std::regex re(R"(^ternhost: window 0x([0-9a-f]+) (-?\d+),(-?\d+) (\d+)x(\d+) (.+)$)");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, re))
            lines.push_back({std::stoul(m[1], nullptr, 16), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                             std::stoi(m[5]), m[6]});
    }
    return lines;
}

std::vector<::Window> Children(Display* d, ::Window w)
{
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    std::vector<::Window> out;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) out.assign(children, children + n);
    if (children) XFree(children);
    return out;
}

// The palette's panel window: the only child of the palette's second child; 0 when absent.
::Window PanelOf(Display* d, ::Window palette)
{
    auto children = Children(d, palette);
    if (children.size() != 2) return 0;
    auto inner = Children(d, children[1]);
    return inner.size() == 1 ? inner[0] : 0;
}

std::pair<int, int> SizeOf(Display* d, ::Window w)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return {-1, -1};
    return {a.width, a.height};
}

// The command's output and error output; bounded by RunCapture.
std::string Shell(const std::string& cmd, int* status) { return terntest::RunCapture(cmd + " 2>&1", status); }

// Pixels of the window's capture that differ from the fixture at 10 % fuzz; -1 when the
// capture or comparison fails.
long DifferingPixels(unsigned long window, const bfs::path& actual, const bfs::path& diff)
{
    int status = -1;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    Shell("import -window " + std::string(id) + " " + actual.string(), &status);
    if (status != 0) return -1;
    return terntest::DifferingPixels(actual.string(), kFixture, diff.string());
}

// Keeps a failed comparison's images under $TERN_OUTPUT_DIR/ui, or else next to the
// system's temporary files, and says where.
std::string KeepFailure(const bfs::path& actual, const bfs::path& diff)
{
    bfs::path folder = terntest::OutputFolder("ui");
    if (folder.empty()) folder = bfs::temp_directory_path() / ("tern-ui-palette-" + std::to_string(getpid()));
    bfs::create_directories(folder);
    for (const auto& f : {actual, diff})
        if (bfs::exists(f)) bfs::copy_file(f, folder / f.filename(), bfs::copy_options::overwrite_existing);
    return folder.string();
}

TEST(HostPalette, WindowsPaletteCaptureAndResize)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path out = home.Path() / "ternhost.out";
    Ternhost ternhost(out);
    ASSERT_TRUE(ternhost.WaitUntilStarted()) << ternhost.Output();

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    struct CloseDisplay {
        Display* d;
        ~CloseDisplay() { XCloseDisplay(d); }
    } closeDisplay{d};
    const int screenWidth = DisplayWidth(d, DefaultScreen(d)), screenHeight = DisplayHeight(d, DefaultScreen(d));

    // One line per window: the main window over the screen, then the palette shown at
    // start, docked at its right edge below the title strip and menu bar.
    std::vector<WindowLine> windows = WindowLines(ternhost.Output());
    ASSERT_EQ(windows.size(), 2u) << ternhost.Output();
    EXPECT_EQ(windows[0].title, "ternhost");
    EXPECT_EQ(std::vector<int>({windows[0].x, windows[0].y, windows[0].w, windows[0].h}),
              (std::vector<int>{0, 0, screenWidth, screenHeight}));
    const WindowLine& palette = windows[1];
    EXPECT_EQ(palette.title, "Test Palette");
    EXPECT_EQ(std::vector<int>({palette.x, palette.y, palette.w, palette.h}),
              (std::vector<int>{screenWidth - 240, 44, 240, 200}));

    // The panel sits in the palette's second child and fills it.
    ::Window panel = 0;
    ASSERT_TRUE(terntest::WaitUntil([&] { return (panel = PanelOf(d, palette.id)) != 0; }, terntest::kStuckBound));
    EXPECT_EQ(SizeOf(d, panel), std::make_pair(240, 180));

    // The capture matches the fixture within 0.2 % of its pixels (painting may lag a little).
    const bfs::path actual = home.Path() / "palette-actual.png", diff = home.Path() / "palette-diff.png";
    const long budget = palette.w * palette.h * 2 / 1000;
    long differing = -1;
    static_cast<void>(terntest::WaitUntil(
        [&] {
            differing = DifferingPixels(palette.id, actual, diff);
            return differing >= 0 && differing <= budget;
        },
        terntest::kStuckBound));
    if (differing < 0 || differing > budget)
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); kept in " << KeepFailure(actual, diff);

    // A resize from outside reaches the panel; one below the panel's minimum is held at it.
    struct Resize {
        int w, h;
        std::pair<int, int> window, panel;
    } resizes[] = {
        {300, 260, {300, 260}, {300, 240}},
        {100, 100, {200, 170}, {200, 150}},
    };
    for (const auto& r : resizes) {
        int status = -1;
        Shell("xdotool windowsize " + std::to_string(palette.id) + " " + std::to_string(r.w) + " " +
                  std::to_string(r.h),
              &status);
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(terntest::WaitUntil(
            [&] { return SizeOf(d, palette.id) == r.window && PanelOf(d, palette.id) == panel && SizeOf(d, panel) == r.panel; },
            terntest::kStuckBound))
            << r.w << "x" << r.h << ": window " << SizeOf(d, palette.id).first << "x" << SizeOf(d, palette.id).second
            << ", panel " << SizeOf(d, panel).first << "x" << SizeOf(d, panel).second;
    }

    EXPECT_EQ(ternhost.Stop(), 0) << ternhost.Output();
    EXPECT_NE(ternhost.Output().find("ternhost: shut down"), std::string::npos) << ternhost.Output();
}

// A click in the close box at the right end of the main window's title ends the host, as
// SIGTERM does; a press there released elsewhere does not.
TEST(HostPalette, MainWindowsCloseBoxEndsTheHost)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path out = home.Path() / "ternhost.out";
    Ternhost ternhost(out);
    ASSERT_TRUE(ternhost.WaitUntilStarted()) << ternhost.Output();
    const std::vector<WindowLine> windows = WindowLines(ternhost.Output());
    ASSERT_FALSE(windows.empty());
    const WindowLine& main = windows[0];
    ASSERT_EQ(main.title, "ternhost");
    const std::string box = std::to_string(main.x + main.w - 10) + " " + std::to_string(main.y + 10);
    int status = -1;
    Shell("xdotool mousemove " + box + " mousedown 1 mousemove " + std::to_string(main.x + main.w / 2) + " " +
              std::to_string(main.y + 10) + " mouseup 1",
          &status);
    ASSERT_EQ(status, 0);
    // Nothing comes of it (a check that something does not happen waits a while).
    EXPECT_FALSE(terntest::WaitUntil(
        [&] { return ternhost.Output().find("ternhost: main window closed") != std::string::npos; }, 1s))
        << ternhost.Output();
    Shell("xdotool mousemove " + box + " click 1", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ternhost.Wait(), 0) << ternhost.Output();
    const std::string output = ternhost.Output();
    const size_t closed = output.find("ternhost: main window closed\n");
    EXPECT_NE(closed, std::string::npos) << output;
    EXPECT_NE(output.find("ternhost: shut down", closed), std::string::npos) << output;
    Shell("xdotool mousemove 1270 1010", &status);
}

// `palette components` lists the JUCE components of a shown palette's panel, depth first,
// with their kinds, names, states, texts, screen bounds, items and colours. The bounds are
// where the panel is now: the pointer passes over the palette and leaves it, and then the
// palette is moved from outside (JUCE learns where a child window is only when the pointer
// enters one, and would list where the panel was).
TEST(HostPalette, AutomationListsThePanelsComponents)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path script = home.Path() / "script.txt", out = home.Path() / "ternhost.out",
                    gate = home.Path() / "moved";
    std::ofstream(script.string()) << "run until " << gate.string()
                                   << " 60000\npalette components 0xD030\npalette components 0xD031\n";
    int status = -1;
    Shell("xdotool mousemove 1270 1010", &status);
    Ternhost ternhost(out, {"--automate", script.string()});
    ASSERT_TRUE(ternhost.WaitUntilStarted()) << ternhost.Output();
    const std::vector<WindowLine> windows = WindowLines(ternhost.Output());
    ASSERT_EQ(windows.size(), 2u) << ternhost.Output();
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", windows[1].id);
    const WindowLine& palette = windows[1];
    Shell("xdotool mousemove " + std::to_string(palette.x + 20) + " " + std::to_string(palette.y + 10) + " " +
              "mousemove " + std::to_string(palette.x + 20) + " " + std::to_string(palette.y + 60) +
              " mousemove 1270 1010",
          &status);
    // The host may still be placing the window it just showed, over a move made meanwhile:
    // the move is made again while the window is elsewhere.
    const std::string moved = "ternhost: window " + std::string(id) + " moved 300,200\n";
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            if (ternhost.Output().find(moved) != std::string::npos) return true;
            if (Shell("xdotool getwindowgeometry " + std::string(id), &status).find("Position: 300,200 ") ==
                std::string::npos)
                Shell("xdotool windowmove " + std::string(id) + " 300 200", &status);
            return false;
        },
        terntest::kStuckBound))
        << ternhost.Output();
    std::ofstream(gate.string()) << "";
    EXPECT_TRUE(terntest::WaitUntil([&] { return ternhost.Output().find("ternhost: shut down") != std::string::npos; }, terntest::kStuckBound))
        << ternhost.Output();
    EXPECT_EQ(ternhost.Stop(), 1) << ternhost.Output(); // the second command fails
    const std::string output = ternhost.Output();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m,
                                  std::regex(R"(palette 0xD030 components\nComponent "TestPanel" enabled "" (-?\d+),(-?\d+),240,180\n)")))
        << output;
    EXPECT_EQ(std::make_pair(std::stoi(m[1]), std::stoi(m[2])), std::make_pair(300, 220)) << output; // below the title
    const int x = std::stoi(m[1]), y = std::stoi(m[2]);
    auto at = [&](int dx, int dy, int w, int h) {
        return std::to_string(x + dx) + "," + std::to_string(y + dy) + "," + std::to_string(w) + "," + std::to_string(h);
    };
    const std::string expected = "Component \"TestPanel\" enabled \"\" " + at(0, 0, 240, 180) + "\n" +
                                 "  Label \"caption\" enabled \"Say \\\"hi\\\"\" " + at(10, 10, 50, 20) +
                                 " colour 0x1000200=#00000000 colour 0x1000201=#FF000000 colour 0x1000205=#00000000"
                                 " colour 0x1000281=#FF112233 hidden\n" + "  ToggleButton \"toggle\" enabled on \"On\" " +
                                 at(0, 0, 0, 0) + " hidden\n" + "  Component \"group\" enabled \"\" " +
                                 at(0, 40, 200, 60) + " hidden\n" + "    ComboBox \"combo\" enabled \"pick\" " +
                                 at(5, 45, 100, 20) + " items \"a\",\"b\" hidden\n" +
                                 "    Slider \"slider\" disabled \"12.5\" " + at(0, 40, 0, 0) + " hidden\n";
    EXPECT_NE(output.find(expected), std::string::npos) << output << "\nexpected:\n" << expected;
    EXPECT_NE(output.find("automate: line 3: palette 0xD031 is not shown"), std::string::npos) << output;
}

} // namespace host_palette_test
