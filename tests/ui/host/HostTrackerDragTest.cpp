// A drag on the screen and the scripted drag of the same points: ternhost --ui with the
// UI test plug-in's tool active, dragged over the layout view with xdotool, logs the same
// tracker calls as ternhost --automate headless.
#include "DisplayOrSkip.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include "app/Session.h"

#include <gtest/gtest.h>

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
#include <vector>

extern char** environ;

namespace host_tracker_drag_test {

using namespace std::chrono_literals;
using namespace host;
namespace fs = std::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kUiPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/ui";

// The command's output and error output; bounded by RunCapture.
std::string Shell(const std::string& cmd, int* status) { return terntest::RunCapture(cmd + " 2>&1", status); }

// The tracker's lines of a plug-in log.
std::string Tracked(const fs::path& log)
{
    std::istringstream in(terntest::ReadAll(log.string()));
    std::string tracked;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ui:track:", 0) == 0) tracked += line + "\n";
    return tracked;
}

// ternhost with `args`, its output in a file, logging to `log`; stopped when it goes.
class Ternhost {
public:
    Ternhost(const fs::path& out, const fs::path& log, std::vector<std::string> args) : mOut(out), mLog(log)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        args.insert(args.begin(), {"env", "TERN_HOST_TEST_LOG=" + log.string(), "timeout", "60", kTernhost,
                                   "--plugins", kUiPlugIns});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, "env", &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Ternhost()
    {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        static_cast<void>(Wait());
    }
    // Waits (bounded) for ternhost to end; killed when it does not.
    bool Wait()
    {
        if (mPid <= 0) return true;
        int status = 0;
        const bool ended = terntest::WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, terntest::kStuckBound);
        if (!ended) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
        }
        mPid = -1;
        return ended;
    }
    bool Started() const { return mPid > 0; }
    std::string Output() const { return terntest::ReadAll(mOut.string()); }

private:
    fs::path mOut, mLog;
    pid_t mPid = -1;
};

TEST(HostTrackerDrag, ScreenDragLogsTheTrackerCallsOfTheScriptedDrag)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    const fs::path doc = dir / "drag.tdoc";
    {
        Session session;
        DocumentSetup setup;
        setup.pages = 2;
        UIDRef d = session.NewDocument(setup);
        ASSERT_EQ(session.SaveDocumentAs(d.db, doc), kSuccess);
    }
    // Points of the layout view; on the screen, from its place that ternhost prints.
    const std::vector<std::pair<int, int>> points = {{300, 200}, {340, 230}, {380, 260}, {420, 250}};
    auto pt = [&](size_t i, const char* sep) {
        return std::to_string(points[i].first) + sep + std::to_string(points[i].second);
    };

    // The scripted drag, headless.
    std::string script = "open " + doc.string() + "\ntool 0xD0B0\nmouse down " + pt(0, ",") + "\n";
    for (size_t i = 1; i < points.size(); ++i) script += "mouse drag " + pt(i, ",") + "\n";
    script += "mouse up " + pt(points.size() - 1, ",") + "\n";
    std::ofstream(dir / "scripted.txt") << script;
    std::string scripted;
    {
        const char* display = std::getenv("DISPLAY");
        const std::string keep = display ? display : "";
        unsetenv("DISPLAY");
        Ternhost headless(dir / "headless.out", dir / "headless.log", {"--automate", (dir / "scripted.txt").string()});
        setenv("DISPLAY", keep.c_str(), 1);
        ASSERT_TRUE(headless.Started());
        ASSERT_TRUE(headless.Wait()) << headless.Output();
        scripted = Tracked(dir / "headless.log");
        ASSERT_NE(scripted.find("ui:track:end"), std::string::npos) << headless.Output() << terntest::ReadAll((dir / "headless.log").string());
    }

    // The same points on the screen: ternhost --ui makes the tool active and runs its loop
    // while xdotool drags.
    // ... until the test has seen the drag end.
    const fs::path ended = dir / "ended";
    std::ofstream(dir / "screen.txt") << "tool 0xD0B0\nrun until " << ended.string() << " 60000\n";
    Ternhost ui(dir / "ui.out", dir / "ui.log",
                {"--ui", "--open", doc.string(), "--automate", (dir / "screen.txt").string()});
    ASSERT_TRUE(ui.Started());
    static const std::regex viewRe(R"(ternhost: layout view (\d+),(\d+) \d+x\d+\n)");
    std::string out;
    std::smatch view;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            out = ui.Output();
            return std::regex_search(out, view, viewRe) && out.find("tool 0xD0B0 active") != std::string::npos;
        },
        terntest::kStuckBound))
        << ui.Output();
    const int left = std::stoi(view[1]), top = std::stoi(view[2]);
    auto screen = [&](size_t i) {
        return std::to_string(left + points[i].first) + " " + std::to_string(top + points[i].second);
    };
    // One xdotool: the X server handles its moves and presses in order, and the host each
    // event it reads.
    std::string drag = "xdotool mousemove " + screen(0) + " mousedown 1";
    for (size_t i = 1; i < points.size(); ++i) drag += " mousemove " + screen(i);
    drag += " mouseup 1";
    int status = -1;
    const std::string dragged = Shell(drag, &status);
    ASSERT_EQ(status, 0) << dragged;
    EXPECT_TRUE(terntest::WaitUntil([&] { return Tracked(dir / "ui.log").find("ui:track:end") != std::string::npos; },
                                    terntest::kStuckBound))
        << ui.Output() << terntest::ReadAll((dir / "ui.log").string());
    EXPECT_EQ(Tracked(dir / "ui.log"), scripted) << ui.Output();
    std::ofstream(ended) << "\n";
}

} // namespace host_tracker_drag_test
