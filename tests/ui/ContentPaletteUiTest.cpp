// ternhost --ui with TernCore and TernDesk against the demo stand-ins: `palette show
// 0x1862B0` shows the EI content palette, which restores the user's stored panel state
// (95 under "TernContentPalette/IDContentComp": "Document EIs") and lists its EIs; its
// picture with a fresh profile is the expected one. Then, through the X server with
// xdotool: a click on EI 21 fetches its content once (112) and shows the tree; Delete on
// BODY, which shows text, warns; a right click on MAN and "Edit" open "Write node
// content" (its picture), where Ok with an empty text warns and typed text and Ok change
// the node.
//
// Places in the palette's window (300 x 640, the host's 20-pixel title band on top) follow
// its layout: the tree at (0, 72) with 20-pixel rows, root first and open; the names list
// right of it with 22-pixel rows; the EI list's first row at y 396.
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
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace content_palette_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kBin = std::string(TERN_BINARY_DIR) + "/bin/";
const std::string kFixtures = std::string(TERN_FIXTURES_DIR) + "/ui/";
const std::string kTitle = "EI Content";

struct Point {
    int x = 0, y = 0;
};

// Places in the palette's window (see the file's comment).
constexpr int kTreeTop = 72, kTreeRow = 20, kTreeWidth = 204;
constexpr Point kFirstEi{40, 396};
Point TreeRow(int row) { return {80, kTreeTop + kTreeRow * row + kTreeRow / 2}; }
constexpr Point kTabToggle{30, kTreeTop + kTreeRow * 5 + kTreeRow / 2}; // TAB's open button
// The dialog's "Ok", right-aligned beside "Cancel" at its bottom.
constexpr Point kDialogOk{313, 341};

class Program : public terntest::UiProcess {
public:
    using UiProcess::UiProcess;
    int Port() const
    {
        std::smatch m;
        const std::string out = Output();
        static const std::regex re(R"(^port (\d+)$)", std::regex::multiline);
        return std::regex_search(out, m, re) ? std::stoi(m[1]) : 0;
    }
};

std::string LogsOf(const bfs::path& home)
{
    std::string all;
    boost::system::error_code ec;
    if (!bfs::is_directory(home / "TernLogs", ec)) return all;
    for (const auto& f : bfs::directory_iterator(home / "TernLogs", ec)) all += terntest::ReadAll(f.path());
    return all;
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

// A viewable top-level window named exactly `name`; 0 when there is none.
unsigned long WindowNamed(const std::string& name)
{
    int status = -1;
    const std::string out =
        terntest::RunCapture("timeout 10 xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null", &status);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && terntest::ViewablePlacement(std::stoul(line))) return std::stoul(line);
    return 0;
}

int CountLines(const std::string& text, const std::string& line)
{
    int count = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line) ++count;
    return count;
}

class ContentPaletteUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        ASSERT_TRUE(terntest::WaitUntil([&] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; }, 10s));
        XSetErrorHandler(terntest::IgnoreXError);
        const bfs::path home = mHome.Path(), store = home / "store";
        mRecord = home / "record";
        bfs::create_directories(mRecord);
        ASSERT_EQ(std::system(("cp -r " + std::string(TERN_BINARY_DIR) + "/demo " + store.string()).c_str()), 0);
        mServer = std::make_unique<Program>(std::vector<std::string>{kBin + "editorial-standin", "--port", "0", "--record",
                                                                     mRecord.string(), "--demo", store.string()},
                                            home / "standin.out", 300);
        mDesktop = std::make_unique<Program>(std::vector<std::string>{kBin + "desktop-standin", "--port", "0", "--session",
                                                                      "77", "--user", "5", "--name", "demo"},
                                             home / "desktop.out", 300);
        ASSERT_TRUE(terntest::WaitUntil([&] { return mServer->Port() > 0 && mDesktop->Port() > 0; }, 30s));
        std::ofstream((home / "TernClient.cfg").string()) << "[HOST]\nHost=127.0.0.1\nPort=" << mServer->Port()
                                                          << "\nLocalPort1=0\nLocalPort2=" << mDesktop->Port() << "\n";
        mReady = home / "logged-in";
        mDone = home / "done";
        const bfs::path script = home / "script.txt";
        std::ofstream(script.string()) << "run until " << mReady.string() << " 60000\npalette show 0x1862B0\nrun until "
                                       << mDone.string() << " 60000\n";
        mHost = std::make_unique<Program>(std::vector<std::string>{kBin + "ternhost", "--ui", "--plugins",
                                                                   std::string(TERN_BINARY_DIR) + "/plugins",
                                                                   "--automate", script.string()},
                                          home / "ternhost.out", 240);
        ASSERT_TRUE(mHost->Started());
        ASSERT_TRUE(terntest::WaitUntil(
            [&] { return LogsOf(home).find("Logged in as user 5 (Demo User)") != std::string::npos; }, 60s))
            << mHost->Output() << LogsOf(home);
        terntest::Xdotool("mousemove 1270 1010"); // the pointer away from the palette
        std::ofstream(mReady.string()) << "\n";
    }
    void TearDown() override
    {
        if (!mDone.empty()) std::ofstream(mDone.string()) << "\n";
        if (mHost) {
            EXPECT_EQ(mHost->Wait(60s), 0) << mHost->Output();
        }
        if (mDisplay) XCloseDisplay(mDisplay);
    }

    // The palette window's screen place once it is viewable and still for a while.
    bool Placed()
    {
        std::optional<terntest::XPlacement> last;
        int still = 0;
        const bool placed = terntest::WaitUntil(
            [&] {
                const unsigned long palette = PaletteWindow(mHost->Output(), kTitle);
                const auto at = palette ? terntest::ViewablePlacement(palette) : std::nullopt;
                still = at && at == last ? still + 1 : 0;
                last = at;
                return at && still >= 10;
            },
            60s);
        EXPECT_TRUE(placed) << mHost->Output();
        if (placed) mPalette = *last;
        return placed;
    }

    std::string Click(const terntest::XPlacement& in, Point p, int button = 1, const std::string& keys = "")
    {
        const std::string at = std::to_string(in.x + p.x) + " " + std::to_string(in.y + p.y);
        if (!keys.empty())
            return terntest::Xdotool("mousemove " + at + " sleep 0.2 keydown " + keys + " click " +
                                     std::to_string(button) + " keyup " + keys);
        return terntest::Xdotool("mousemove " + at + " sleep 0.2 click " + std::to_string(button));
    }

    int Received(int command) const
    {
        return CountLines(terntest::ReadAll(mRecord / "commands.txt"), std::to_string(command));
    }
    std::string Requests() const { return terntest::ReadAll(mRecord / "requests.jsonl"); }

    bool Capture(unsigned long window, const bfs::path& file)
    {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", window);
        int status = -1;
        terntest::RunCapture("import -window " + std::string(id) + " " + file.string() + " 2>&1", &status);
        return status == 0;
    }
    unsigned long Palette() const { return PaletteWindow(mHost->Output(), kTitle); }

    // Window `window` matches fixture `name` (at most 0.2 % of its pixels differ at 10 %
    // fuzz), retried while it settles; a failure keeps the capture and the difference.
    void ExpectPicture(unsigned long window, const std::string& name)
    {
        const std::string stem = name.substr(0, name.size() - 4);
        const bfs::path actual = mHome.Path() / (stem + "-actual.png"), diff = mHome.Path() / (stem + "-diff.png");
        const auto at = terntest::ViewablePlacement(window);
        ASSERT_TRUE(at) << name;
        const long budget = static_cast<long>(at->width) * at->height * 2 / 1000;
        long differing = -1;
        static_cast<void>(terntest::WaitUntil(
            [&] {
                differing = Capture(window, actual)
                                ? terntest::DifferingPixels(actual.string(), kFixtures + name, diff.string())
                                : -1;
                return differing >= 0 && differing <= budget;
            },
            15s));
        if (differing >= 0 && differing <= budget) return;
        ADD_FAILURE() << name << ": " << differing << " pixels differ (budget " << budget << "); kept in "
                      << Keep({actual, diff});
    }

    // The crop `crop` of the palette's window, now, into `file`.
    bool CropNow(const std::string& crop, const bfs::path& file)
    {
        const bfs::path now = mHome.Path() / "now.png";
        int status = -1;
        if (!Capture(Palette(), now)) return false;
        terntest::RunCapture("convert " + now.string() + " -crop " + crop + " +repage " + file.string(), &status);
        return status == 0;
    }
    long CropDiffers(const bfs::path& before, const std::string& crop)
    {
        const bfs::path now = mHome.Path() / "crop-now.png";
        return CropNow(crop, now) ? terntest::DifferingPixels(before.string(), now.string(),
                                                              (mHome.Path() / "crop-diff.png").string())
                                  : -1;
    }
    // Waits until the crop differs from `before` (true), or stays the same for a while.
    bool CropChanges(const bfs::path& before, const std::string& crop)
    {
        return terntest::WaitUntil([&] { return CropDiffers(before, crop) > 0; }, 15s);
    }

    // A message box titled "Tern" comes; Return closes it.
    void ExpectWarning(const std::string& what)
    {
        unsigned long box = 0;
        ASSERT_TRUE(terntest::WaitUntil([&] { return (box = WindowNamed("Tern")) != 0; }, 15s)) << what;
        EXPECT_EQ(terntest::Xdotool("sleep 0.3 key Return"), "") << what;
        EXPECT_TRUE(terntest::WaitUntil([&] { return WindowNamed("Tern") == 0; }, 15s)) << what;
    }

    std::string Keep(const std::vector<bfs::path>& files)
    {
        bfs::path folder = terntest::OutputFolder("ui");
        if (folder.empty()) folder = bfs::temp_directory_path() / ("tern-ui-content-" + std::to_string(getpid()));
        bfs::create_directories(folder);
        for (const auto& f : files)
            if (bfs::exists(f)) bfs::copy_file(f, folder / f.filename(), bfs::copy_options::overwrite_existing);
        return folder.string();
    }

    terntest::TempHome mHome;
    bfs::path mRecord, mReady, mDone;
    std::unique_ptr<Program> mServer, mDesktop, mHost;
    Display* mDisplay = nullptr;
    terntest::XPlacement mPalette;
};

TEST_F(ContentPaletteUi, ShowsTheStoredQueryAndEditsAnEisContent)
{
    ASSERT_TRUE(Placed());
    EXPECT_EQ(mPalette.width, 300);
    EXPECT_EQ(mPalette.height, 640);
    // The stored state, asked under the palette's and the panel's names, runs "Document EIs".
    ASSERT_TRUE(terntest::WaitUntil([&] { return Received(267) >= 1; }, 20s)) << Requests();
    EXPECT_NE(Requests().find("TernContentPalette/IDContentComp\""), std::string::npos) << Requests();
    ExpectPicture(Palette(), "content-palette.png");

    // A click on EI 21: its content, fetched once, as a tree under NEWS.
    const std::string tree = std::to_string(kTreeWidth) + "x180+0+" + std::to_string(kTreeTop);
    const bfs::path empty = mHome.Path() / "tree-empty.png";
    ASSERT_TRUE(CropNow(tree, empty));
    EXPECT_EQ(Click(mPalette, kFirstEi), "");
    ASSERT_TRUE(terntest::WaitUntil([&] { return Received(112) >= 1; }, 20s));
    ASSERT_TRUE(CropChanges(empty, tree));
    EXPECT_EQ(Received(112), 1);

    // Delete on BODY, which shows text: the warning, and the tree stays.
    EXPECT_EQ(Click(mPalette, TreeRow(2)), "");
    const bfs::path bodySelected = mHome.Path() / "tree-body.png";
    ASSERT_TRUE(terntest::WaitUntil([&] { return CropNow(tree, bodySelected); }, 5s));
    EXPECT_EQ(terntest::Xdotool("key Delete"), "");
    ExpectWarning("Delete on BODY");
    EXPECT_EQ(CropDiffers(bodySelected, tree), 0);

    // TAB closed, MAN right under it: a right click and "Edit" open the node's dialog.
    EXPECT_EQ(Click(mPalette, kTabToggle), "");
    const Point man = TreeRow(6);
    const std::string manRow = std::to_string(kTreeWidth) + "x" + std::to_string(kTreeRow) + "+0+" +
                               std::to_string(man.y - kTreeRow / 2);
    EXPECT_EQ(Click(mPalette, man, 3), "");
    unsigned long dialog = 0;
    EXPECT_EQ(terntest::Xdotool("sleep 0.5 key Down sleep 0.2 key Return"), "");
    ASSERT_TRUE(terntest::WaitUntil([&] { return (dialog = WindowNamed("Write node content")) != 0; }, 15s))
        << mHost->Output();
    const auto at = terntest::ViewablePlacement(dialog);
    ASSERT_TRUE(at);
    EXPECT_GE(at->width, 440); // the window the 440 x 330 content fills is somewhat larger
    EXPECT_GE(at->height, 330);
    terntest::Xdotool("mousemove 1270 1010");
    ExpectPicture(dialog, "node-content-dialog.png");

    // Ok with an empty text warns and the dialog stays.
    EXPECT_EQ(terntest::Xdotool("key ctrl+a sleep 0.2 key BackSpace"), "");
    EXPECT_EQ(Click(*at, kDialogOk), "");
    ExpectWarning("empty node content");
    EXPECT_NE(WindowNamed("Write node content"), 0u);

    // Typed text and Ok: the dialog goes, MAN's row shows the new text.
    const bfs::path manBefore = mHome.Path() / "man-before.png";
    ASSERT_TRUE(CropNow(manRow, manBefore));
    EXPECT_EQ(Click(*at, {220, 170}), ""); // the focus back in the editor after the warning
    EXPECT_EQ(terntest::Xdotool("sleep 0.2 type --delay 50 Fresh"), "");
    EXPECT_EQ(Click(*at, kDialogOk), "");
    EXPECT_TRUE(terntest::WaitUntil([&] { return WindowNamed("Write node content") == 0; }, 15s));
    EXPECT_TRUE(CropChanges(manBefore, manRow));
}

} // namespace content_palette_ui_test
