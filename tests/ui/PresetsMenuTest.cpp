// ternhost --ui with TernCore and TernDesk against the demo stand-ins (editorial server
// and desktop client): TernDesk's presets entry, enabled for the demo user, opens the
// window "Tern Presets", whose picture with a fresh profile is the expected one; two clicks
// on "Name" flip the rows; Escape ends it and the script goes on.
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace presets_menu_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kBin = std::string(TERN_BINARY_DIR) + "/bin/";
const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/presets-dialog.png";

// A program started with its output in a file; stopped (SIGTERM, then SIGKILL) when it goes.
class Program {
public:
    Program(std::vector<std::string> args, const bfs::path& out) : mOut(out)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        if (Wait(10s) == -1 && mPid > 0) kill(mPid, SIGKILL);
    }
    // Waits (bounded; then kills) and returns the exit status; -1 when it did not end in time.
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
    // The port of its "port N" line, 0 before it.
    int Port() const
    {
        std::smatch m;
        const std::string out = Output();
        static const std::regex re(R"(^port (\d+)$)", std::regex::multiline);
        return std::regex_search(out, m, re) ? std::stoi(m[1]) : 0;
    }

private:
    bfs::path mOut;
    pid_t mPid = -1;
    int mStatus = -1;
};

std::string LogsOf(const bfs::path& home)
{
    std::string all;
    const bfs::path logs = home / "TernLogs";
    boost::system::error_code ec;
    if (!bfs::is_directory(logs, ec)) return all;
    for (const auto& f : bfs::directory_iterator(logs, ec)) all += terntest::ReadAll(f.path());
    return all;
}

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

std::string Keep(const std::vector<bfs::path>& files)
{
    bfs::path folder = terntest::OutputFolder("ui");
    if (folder.empty()) folder = bfs::temp_directory_path() / ("tern-ui-presets-" + std::to_string(getpid()));
    bfs::create_directories(folder);
    for (const auto& f : files)
        if (bfs::exists(f)) bfs::copy_file(f, folder / f.filename(), bfs::copy_options::overwrite_existing);
    return folder.string();
}

TEST(PresetsMenu, TernhostRunsThePresetsDialogFromTheTernMenu)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const bfs::path store = home.Path() / "store", record = home.Path() / "record";
    bfs::create_directories(record);
    ASSERT_EQ(std::system(("cp -r " + std::string(TERN_BINARY_DIR) + "/demo " + store.string()).c_str()), 0);

    Program server({kBin + "editorial-standin", "--port", "0", "--record", record.string(), "--demo", store.string()},
                   home.Path() / "standin.out");
    Program desktop({kBin + "desktop-standin", "--port", "0", "--session", "77", "--user", "5", "--name", "demo"},
                    home.Path() / "desktop.out");
    ASSERT_TRUE(terntest::WaitUntil([&] { return server.Port() > 0 && desktop.Port() > 0; }, 30s))
        << server.Output() << desktop.Output();
    std::ofstream((home.Path() / "TernClient.cfg").string())
        << "[HOST]\nHost=127.0.0.1\nPort=" << server.Port() << "\nLocalPort1=0\nLocalPort2=" << desktop.Port() << "\n";

    const bfs::path ready = home.Path() / "logged-in", script = home.Path() / "script.txt";
    std::ofstream(script.string()) << "run until " << ready.string() << " 60000\naction 0x186246\ninvoke 0x186246\n";
    Program ternhost({"timeout", "120", kBin + "ternhost", "--ui", "--plugins", std::string(TERN_BINARY_DIR) + "/plugins",
                      "--automate", script.string()},
                     home.Path() / "ternhost.out");
    ASSERT_TRUE(ternhost.Started());
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return LogsOf(home.Path()).find("Logged in as user 5 (Demo User)") != std::string::npos; }, 60s))
        << ternhost.Output() << LogsOf(home.Path());
    std::ofstream(ready.string()) << "\n";
    ASSERT_TRUE(terntest::WaitUntil([&] { return ternhost.Output().find("action 0x186246 ") != std::string::npos; },
                                    30s))
        << ternhost.Output();
    EXPECT_TRUE(ternhost.Said("action 0x186246 enabled PDF Presets...")) << ternhost.Output();

    unsigned long window = 0;
    ASSERT_TRUE(terntest::WaitUntil([&] { return (window = DialogWindow("Tern Presets")) != 0; }, 30s))
        << ternhost.Output();
    const std::string id = std::to_string(window);

    // The first picture: "Press" (version 1) from the server, then the workspace's MARLET;
    // the pointer away from it (an earlier run may have left it over the header).
    int status = -1;
    terntest::RunCapture("xdotool mousemove 1270 1010 2>&1", &status);
    const bfs::path first = home.Path() / "presets-dialog.png", diff = home.Path() / "presets-dialog-diff.png";
    const long budget = 417 * 328 * 2 / 1000; // the window: the dialog and its frame
    long differing = -1;
    static_cast<void>(terntest::WaitUntil(
        [&] {
            terntest::RunCapture("import -window " + id + " " + first.string() + " 2>&1", &status);
            differing = status == 0 ? terntest::DifferingPixels(first.string(), kFixture, diff.string()) : -1;
            return differing >= 0 && differing <= budget;
        },
        15s));
    if (differing < 0 || differing > budget)
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); kept in " << Keep({first, diff});

    // "Name" twice: Z to A (as listed), then A to Z: the two rows change places.
    for (const char* step : {" 60 20 sleep 0.5", " 60 20 click 1 sleep 1", " 60 20 click 1 sleep 0.5"}) {
        const std::string clicked = terntest::RunCapture("xdotool mousemove --window " + id + step + " 2>&1", &status);
        ASSERT_EQ(status, 0) << clicked;
    }
    const bfs::path flipped = home.Path() / "presets-flipped.png";
    const std::string row0 = "240x18+10+37", row1 = "240x18+10+59"; // name cells of rows 0 and 1
    long swapped = -1;
    static_cast<void>(terntest::WaitUntil(
        [&] {
            terntest::RunCapture("import -window " + id + " " + flipped.string() + " 2>&1", &status);
            swapped = status != 0 ? -1
                                  : std::max(CropDiffers(first, row0, flipped, row1, home.Path()),
                                             CropDiffers(first, row1, flipped, row0, home.Path()));
            return swapped == 0;
        },
        10s));
    EXPECT_EQ(swapped, 0) << "kept in " << Keep({first, flipped});
    EXPECT_GT(CropDiffers(first, row0, flipped, row0, home.Path()), 0) << "kept in " << Keep({first, flipped});

    // Escape ends the dialog; the script goes on to its end.
    const std::string escaped = terntest::RunCapture("xdotool key Escape 2>&1", &status);
    ASSERT_EQ(status, 0) << escaped;
    ASSERT_TRUE(terntest::WaitUntil([&] { return ternhost.Said("invoked 0x186246"); }, 20s)) << ternhost.Output();
    EXPECT_EQ(ternhost.Wait(60s), 0) << ternhost.Output();
    EXPECT_TRUE(ternhost.Said("ternhost: shut down")) << ternhost.Output();
    EXPECT_EQ(DialogWindow("Tern Presets"), 0u);

    const std::string commands = terntest::ReadAll(record / "commands.txt");
    EXPECT_NE(("\n" + commands).find("\n113\n"), std::string::npos) << commands;
}

} // namespace presets_menu_test
