// ternhost --ui draws a live progress bar in the progress window: the UI test plug-in's
// progress-open action makes a range bar, its progress-close action deletes it; the
// window opens at its fixed place with the bar's title and goes with the bar.
#include "ReadAll.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace host_progress_window_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kUiPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/ui";

// ternhost --ui running `script`, its output in a file; stopped when it goes.
class Ternhost {
public:
    Ternhost(const fs::path& out, const fs::path& script) : mOut(out)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {"timeout", "60", kTernhost, "--ui", "--plugins", kUiPlugIns,
                                         "--automate", script.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, "timeout", &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Ternhost()
    {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        int status = 0;
        if (!terntest::WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, 20s)) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
        }
    }
    bool Started() const { return mPid > 0; }
    std::string Output() const { return terntest::ReadAll(mOut.string()); }

private:
    fs::path mOut;
    pid_t mPid = -1;
};

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Whether window `id` exists and is mapped.
bool Viewable(Display* d, unsigned long id)
{
    XSync(d, False);
    XWindowAttributes a{};
    return XGetWindowAttributes(d, id, &a) != 0 && a.map_state == IsViewable;
}

TEST(HostProgressWindow, RangeBarOpensTheProgressWindowUntilItIsDeleted)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    // The bar stays up until the test has seen it, then goes; ternhost runs on until the
    // test has seen it gone.
    const fs::path seen = dir / "seen", gone = dir / "gone";
    std::ofstream(dir / "script.txt") << "invoke 0xD063\nrun until " << seen.string() << " 60000\ninvoke 0xD064\nrun until "
                                      << gone.string() << " 60000\n";
    auto touch = [](const fs::path& f) { std::ofstream(f) << "\n"; };
    Ternhost ui(dir / "ui.out", dir / "script.txt");
    ASSERT_TRUE(ui.Started());

    static const std::regex re(R"(ternhost: window 0x([0-9a-f]+) (\d+),(\d+) (\d+)x(\d+) UI Test Progress\n)");
    std::string out;
    std::smatch m;
    ASSERT_TRUE(terntest::WaitUntil([&] { return std::regex_search(out = ui.Output(), m, re); }, terntest::kStuckBound)) << out;
    const unsigned long id = std::stoul(m[1], nullptr, 16);
    // Its fixed place: below the main window, centred on the 1280x1024 screen.
    EXPECT_EQ(std::stoi(m[2]), 400);
    EXPECT_EQ(std::stoi(m[3]), 760);
    EXPECT_EQ(std::stoi(m[4]), 480);

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSetErrorHandler(IgnoreXErrors);
    EXPECT_TRUE(Viewable(d, id)) << out;
    EXPECT_EQ(out.find("invoked 0xD064"), std::string::npos) << "the bar went too early; the checks saw nothing";
    touch(seen);

    ASSERT_TRUE(terntest::WaitUntil([&] { return ui.Output().find("invoked 0xD064") != std::string::npos; }, terntest::kStuckBound))
        << ui.Output();
    EXPECT_TRUE(terntest::WaitUntil([&] { return !Viewable(d, id); }, terntest::kStuckBound)) << "the progress window stayed";
    touch(gone);
    XCloseDisplay(d);
}

} // namespace host_progress_window_test
