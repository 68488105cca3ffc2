// The combo box of the toolkit test plug-in's "Toolkit Widgets" palette in ternhost --ui,
// driven by xdotool: a click opens the popup under the box (its picture), type-ahead,
// Down and Return choose a row; near the screen's bottom the popup opens over the box; the
// pointer resting in the bottom scroll zone scrolls the list and brings the up arrow.
// The plug-in prints the popup's window, bounds, side, offset and arrows.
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
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace combo_popup_window_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/toolkit";
const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/combo-popup.png";
constexpr int kScreenHeight = 1024;

// ternhost --ui running `script` with its output in a file; killed when it goes.
class Ternhost {
public:
    Ternhost(const bfs::path& script, const bfs::path& out) : mOut(out)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {"timeout", "120",      kTernhost,        "--ui",
                                         "--plugins", kPlugIns, "--automate", script.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, "timeout", &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Ternhost() { static_cast<void>(Wait(1s)); }
    // Waits for the end of the script (bounded; then it is killed); its exit status, -1
    // when it did not end in time.
    int Wait(std::chrono::seconds bound)
    {
        if (mPid <= 0) return mStatus;
        int status = 0;
        const bool ended = terntest::WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, bound);
        if (!ended) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
        }
        mPid = 0;
        mStatus = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return mStatus;
    }
    bool Started() const { return mPid > 0; }
    std::string Output() const { return terntest::ReadAll(mOut); }
    bool Said(const std::string& line) const { return Output().find(line + "\n") != std::string::npos; }

private:
    bfs::path mOut;
    pid_t mPid = -1;
    int mStatus = -1;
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

// The X window of the palette titled `title`, 0 when not printed yet.
unsigned long PaletteWindow(const std::string& out, const std::string& title)
{
    static const std::regex re(R"(^ternhost: window 0x([0-9a-f]+) \S+ \S+ (.+)$)");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, re) && m[2] == title) return std::stoul(m[1], nullptr, 16);
    return 0;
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

std::vector<::Window> Children(Display* d, ::Window w)
{
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    std::vector<::Window> out;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) out.assign(children, children + n);
    if (children) XFree(children);
    return out;
}

// The panel's window: the only grandchild of the palette; 0 when absent.
::Window PanelOf(Display* d, ::Window palette)
{
    std::vector<::Window> found;
    for (::Window child : Children(d, palette)) {
        auto inner = Children(d, child);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found.size() == 1 ? found[0] : 0;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::string Xdotool(const std::string& arguments)
{
    int status = -1;
    const std::string out = terntest::RunCapture("timeout 10 xdotool " + arguments + " 2>&1", &status);
    return status == 0 ? std::string() : "xdotool " + arguments + ": " + out;
}

class ComboPopupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        // A busy server can refuse a connection for a moment.
        ASSERT_TRUE(terntest::WaitUntil([&] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; }, 10s));
        XSetErrorHandler(IgnoreXError);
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
                const unsigned long palette = PaletteWindow(out, "Toolkit Widgets");
                const std::optional<Rect> inPanel = ComboInPanel(out);
                const ::Window panel = palette ? PanelOf(mDisplay, palette) : 0;
                const auto at = panel ? terntest::ViewablePlacement(panel) : std::nullopt;
                still = at && at == last ? still + 1 : 0;
                last = at;
                if (!at || !inPanel || still < 10) return false;
                combo = Rect{at->x + inPanel->x, at->y + inPanel->y, inPanel->w, inPanel->h};
                return true;
            },
            30s);
        EXPECT_TRUE(found) << mHost->Output();
        return found ? combo : std::nullopt;
    }

    // Clicks the box's middle and waits for its popup, viewable where the plug-in says.
    std::optional<PopupLine> OpenPopup(const Rect& combo)
    {
        const std::string failed = Xdotool("mousemove " + std::to_string(combo.x + combo.w / 2) + " " +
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
            15s);
        EXPECT_TRUE(shown) << mHost->Output();
        return shown ? popup : std::nullopt;
    }

    bool Closed()
    {
        return terntest::WaitUntil([&] { return mHost->Said("toolkit: popup closed") && !LastPopup(mHost->Output()); },
                                   15s);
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

    const bfs::path actual = mHome.Path() / "combo-popup-actual.png", diff = mHome.Path() / "combo-popup-diff.png";
    const long budget = static_cast<long>(popup->bounds.w) * popup->bounds.h * 2 / 1000;
    long differing = -1;
    static_cast<void>(terntest::WaitUntil(
        [&] {
            char id[32];
            std::snprintf(id, sizeof id, "0x%lx", popup->window);
            int status = -1;
            terntest::RunCapture("import -window " + std::string(id) + " " + actual.string() + " 2>&1", &status);
            differing = status == 0 ? terntest::DifferingPixels(actual.string(), kFixture, diff.string()) : -1;
            return differing >= 0 && differing <= budget;
        },
        15s));
    if (differing < 0 || differing > budget) {
        bfs::path folder = terntest::OutputFolder("ui");
        if (folder.empty()) folder = bfs::temp_directory_path() / ("tern-ui-combo-" + std::to_string(getpid()));
        bfs::create_directories(folder);
        for (const auto& f : {actual, diff})
            if (bfs::exists(f)) bfs::copy_file(f, folder / f.filename(), bfs::copy_options::overwrite_existing);
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); kept in " << folder.string();
    }

    // "Item 4" highlights "Item 40"; Down moves to "Item 41", Return chooses it.
    EXPECT_EQ(Xdotool("type --delay 50 'Item 4'"), "");
    EXPECT_EQ(Xdotool("key Down Return"), "");
    EXPECT_TRUE(terntest::WaitUntil([&] { return mHost->Said("toolkit: combo changed 41 Item 41"); }, 15s))
        << mHost->Output();
    EXPECT_TRUE(Closed()) << mHost->Output();
}

TEST_F(ComboPopupWindow, OpensOverTheBoxNearTheBottomAndScrollsInTheBottomZone)
{
    std::optional<Rect> combo = ComboOnScreen();
    ASSERT_TRUE(combo);
    const unsigned long palette = PaletteWindow(mHost->Output(), "Toolkit Widgets");
    // Moved again while it has not gone there (a move can be lost while the window
    // settles).
    int polls = 0;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            const ::Window panel = PanelOf(mDisplay, palette);
            const auto at = panel ? terntest::ViewablePlacement(panel) : std::nullopt;
            if (at && at->y > 880) return true;
            if (polls++ % 100 == 0) {
                EXPECT_EQ(Xdotool("windowmove " + std::to_string(palette) + " 970 880"), "");
            }
            return false;
        },
        15s))
        << mHost->Output();
    combo = ComboOnScreen();
    ASSERT_TRUE(combo);
    std::optional<PopupLine> popup = OpenPopup(*combo);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->under);
    EXPECT_EQ(popup->bounds.y, std::max(1, std::min(kScreenHeight - popup->bounds.h - 6, combo->y - popup->bounds.h)));
    EXPECT_LE(popup->bounds.y, combo->y);

    // The pointer rests in the bottom 24 px: the list scrolls and the up arrow comes.
    EXPECT_EQ(Xdotool("mousemove " + std::to_string(popup->bounds.x + popup->bounds.w / 2) + " " +
                      std::to_string(popup->bounds.Bottom() - 8)),
              "");
    EXPECT_TRUE(terntest::WaitUntil(
        [&] {
            popup = LastPopup(mHost->Output());
            return popup && popup->offset >= 24 * 3 && popup->up;
        },
        15s))
        << mHost->Output();
    EXPECT_EQ(Xdotool("key Escape"), "");
    EXPECT_TRUE(Closed()) << mHost->Output();
    EXPECT_FALSE(mHost->Said("toolkit: combo changed")) << mHost->Output();
}

} // namespace combo_popup_window_test
