// The main loop under JUCE's message loop, and ternhost's start and exit.
#include "app/Session.h"
#include "ui/Display.h"
#include "ui/JuceLoop.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace host;
namespace fs = std::filesystem;

namespace {
const fs::path kTestPlugins = TERN_TEST_PLUGINS;
const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";

std::vector<std::string> LogLines(const fs::path& f)
{
    std::vector<std::string> out;
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string ShellQuote(const std::string& s) { return "'" + s + "'"; }

class CallOnceTimer : public juce::Timer {
public:
    explicit CallOnceTimer(std::function<void()> f) : mF(std::move(f)) {}
    void timerCallback() override
    {
        stopTimer();
        mF();
    }

private:
    std::function<void()> mF;
};

struct RecordingTask : CPMUnknown<IIdleTask> {
    using CPMUnknown::CPMUnknown;
    uint32_t RunTask(uint32_t) override
    {
        onRun();
        return kEndOfTime;
    }
    std::string TaskName() const override { return "recording"; }
    std::function<void()> onRun;
};

class JuceLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(PrepareDisplay(DisplayMode::kHeadless, error)); // as ternhost does
    }
    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace

// Posted work (from another thread), an idle task and a JUCE timer run in the loop, and in a
// modal loop that a work item runs; work keeps the order it was posted in.
TEST_F(JuceLoopTest, WorkTasksAndTimersRunInTheLoopAndInANestedOne)
{
    Session session;
    JuceLoop loop(session.Loop());
    HostObject boss(ClassID(1));
    boss.AddRef();
    RecordingTask task(&boss);
    std::vector<std::string> ran;
    int depth = 0;
    auto record = [&](const std::string& what) { ran.push_back(what + (depth > 0 ? ":nested" : "")); };

    // Top level.
    task.onRun = [&] { record("task"); };
    CallOnceTimer timer([&] { record("timer"); });
    std::thread([&] { session.Loop().Post([&] { record("work"); }); }).join();
    session.Loop().Install(&task, 20);
    timer.startTimer(5);
    ASSERT_TRUE(loop.RunUntil([&] { return ran.size() == 3; }, std::chrono::seconds(10))) << ran.size();
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"task", "timer", "work"}));

    // Nested: a work item runs a component's modal loop, which ends once the others ran.
    ran.clear();
    juce::Component modal;
    auto maybeEnd = [&] {
        if (std::count_if(ran.begin(), ran.end(), [](const std::string& r) { return r.ends_with(":nested"); }) == 4)
            modal.exitModalState(0);
    };
    task.onRun = [&] { record("task"), maybeEnd(); };
    CallOnceTimer nestedTimer([&] { record("timer"), maybeEnd(); });
    session.Loop().Post([&] {
        record("a:start");
        ++depth;
        std::thread([&] { session.Loop().Post([&] { record("thread"), maybeEnd(); }); }).join();
        modal.enterModalState(false);
        modal.runModalLoop();
        --depth;
        record("a:end");
    });
    // The nested task and timer start with b, so that however slow the machine, neither is
    // due before b.
    session.Loop().Post([&] {
        record("b");
        session.Loop().Install(&task, 20);
        nestedTimer.startTimer(5);
        maybeEnd();
    });
    ASSERT_TRUE(loop.RunUntil([&] { return !ran.empty() && ran.back() == "a:end"; }, std::chrono::seconds(10)))
        << ran.size();
    ASSERT_EQ(ran.size(), 6u);
    EXPECT_EQ(ran.front(), "a:start");
    EXPECT_EQ(ran[1], "b:nested"); // posted before the nested loop: runs first, in order
    std::vector<std::string> middle(ran.begin() + 2, ran.end() - 1);
    std::sort(middle.begin(), middle.end());
    EXPECT_EQ(middle, (std::vector<std::string>{"task:nested", "thread:nested", "timer:nested"}));
}

// A task that is due keeps the loop cycling no faster than the idle cycle; Stop ends Run.
TEST_F(JuceLoopTest, StopEndsRunAndEveryCycleTaskIsPaced)
{
    Session session;
    JuceLoop loop(session.Loop());
    HostObject boss(ClassID(1));
    boss.AddRef();
    struct EveryCycle : CPMUnknown<IIdleTask> {
        using CPMUnknown::CPMUnknown;
        uint32_t RunTask(uint32_t) override { return ++runs == 5 ? kEndOfTime : kNextEventCycle; }
        std::string TaskName() const override { return "every"; }
        int runs = 0;
    } task(&boss);
    session.Loop().Install(&task, 0);
    std::thread poster([&] { session.Loop().Post([&] { loop.Stop(); }); });
    loop.Run(std::chrono::seconds(10)); // ends by Stop, not by the duration
    poster.join(); // its Post may still be waking the loop when Stop has run
    ASSERT_TRUE(loop.RunUntil([&] { return task.runs == 5; }, std::chrono::seconds(10)));
    EXPECT_FALSE(session.Loop().IsInstalled(&task));
}

namespace {
// Runs ternhost headless with a bound; returns its standard output (and standard error
// when `withErrors`), the exit status in *status.
std::string RunTernhost(const std::string& args, const fs::path& log, int* status, const std::string& env = "")
{
    std::string cmd = "env -u DISPLAY TERN_HOST_TEST_LOG=" + ShellQuote(log.string()) + " " + env + " timeout 60 " +
                      kTernhost + " " + args + " 2>&1";
    return terntest::RunCapture(cmd, status);
}
} // namespace

// The UI test plug-in's component, timer, async call, posted work and idle task run in
// ternhost's loop; the exit goes: shut-down service, Unload, the object JUCE deletes at its
// shut-down, then the library closes, while the session still exists.
TEST(TernhostUI, PlugInRunsInTheLoopAndExitsInOrder)
{
    terntest::TempHome home;
    fs::path log = fs::path(home.Path().string()) / "ui.log";
    int status = -1;
    std::string out = RunTernhost("--plugins " + ShellQuote((kTestPlugins / "ui").string()) + " --for 1", log, &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ternhost: loaded HostTestUI.so"), std::string::npos) << out;
    std::vector<std::string> lines = LogLines(log);
    ASSERT_GE(lines.size(), 7u) << out;
    EXPECT_EQ(lines[0], "ui:load");
    EXPECT_EQ(lines[1], "ui:startup");
    EXPECT_EQ(lines[2], "ui:paint");
    std::vector<std::string> running(lines.begin() + 3, lines.end() - 4);
    std::sort(running.begin(), running.end());
    EXPECT_EQ(running, (std::vector<std::string>{"ui:async", "ui:component:7", "ui:idle", "ui:posted", "ui:timer"}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"ui:shutdown", "ui:unload", "ui:deleted-at-shutdown", "ui:closed:in-session"}));
}

// --ui needs a reachable display: without one, ternhost exits 2 with one error line.
TEST(TernhostUI, UiWithoutDisplayExitsWithOneLine)
{
    terntest::TempHome home;
    fs::path log = fs::path(home.Path().string()) / "ui.log";
    struct Case {
        std::string env;
        std::string line;
    } cases[] = {
        {"", "ternhost: no X display (DISPLAY is not set)\n"},
        {"DISPLAY=:9876", "ternhost: cannot open X display :9876\n"},
    };
    for (const auto& c : cases) {
        int status = -1;
        std::string out =
            RunTernhost("--ui --plugins " + ShellQuote((kTestPlugins / "ui").string()) + " --for 0", log, &status, c.env);
        EXPECT_EQ(status, 2) << c.env;
        // A debug build of JUCE announces its version when the library loads, before ternhost runs.
        if (out.rfind("JUCE v", 0) == 0) out.erase(0, out.find('\n') + 1);
        EXPECT_EQ(out, c.line) << c.env;
        EXPECT_FALSE(fs::exists(log)) << c.env; // no plug-in was loaded
    }
}

namespace {
// Whether `pid` is this process or one of its descendants, by the parents /proc gives.
bool DescendsFromThisProcess(pid_t pid)
{
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        if (pid == getpid())
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return false;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos)
            return false;
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        if (!(rest >> state >> pid))
            return false;
    }
    return false;
}
} // namespace

// Headless, ternhost reaches no X server, not even the one JUCE would pick for an empty
// DISPLAY (":0", whose socket Xlib tries first under its abstract name): a server there
// ending would end the host. A stand-in for that server counts the connections it gets from
// the host under test (other programs on the machine may try ":0" at the same time); a
// client waits for the server's answer, so it is still there to be asked for its parents.
TEST(TernhostUI, HeadlessReachesNoXServer)
{
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const char kName[] = "/tmp/.X11-unix/X0"; // abstract: a leading zero byte, no file
    std::memcpy(address.sun_path + 1, kName, sizeof kName - 1);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + sizeof kName - 1);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 8) != 0) {
        close(listener);
        GTEST_SKIP() << "an X server runs on :0";
    }
    int stop[2];
    ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
    std::atomic<int> connections{0};
    // Each connection is closed at once, so that a client fails instead of waiting.
    std::thread server([&] {
        pollfd fds[2] = {{listener, POLLIN, 0}, {stop[0], POLLIN, 0}};
        while (poll(fds, 2, -1) > 0 && !(fds[1].revents & POLLIN)) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ucred peer{};
                socklen_t size = sizeof peer;
                if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || DescendsFromThisProcess(peer.pid))
                    ++connections;
                close(client);
            }
        }
    });
    terntest::TempHome home;
    fs::path log = fs::path(home.Path().string()) / "ui.log";
    int status = -1;
    std::string out = RunTernhost("--plugins " + ShellQuote((kTestPlugins / "ui").string()) + " --for 0", log, &status);
    ASSERT_EQ(write(stop[1], "x", 1), 1);
    server.join();
    close(stop[0]);
    close(stop[1]);
    close(listener);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(connections.load(), 0) << out;
}

// --open opens a document after start-up (responders see it); a file that cannot be opened
// ends the run with status 1 and the reason.
TEST(TernhostUI, OpenOpensADocumentAtStart)
{
    terntest::TempHome home;
    fs::path dir(home.Path().string());
    fs::path file = dir / "doc.indd";
    {
        Session session;
        UIDRef doc = session.NewDocument();
        ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
    }
    fs::path log = dir / "pair.log";
    int status = -1;
    std::string pair = ShellQuote((kTestPlugins / "pair").string());
    std::string out = RunTernhost("--plugins " + pair + " --open " + ShellQuote(file.string()) + " --for 0", log, &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ternhost: opened doc.indd"), std::string::npos) << out;
    std::vector<std::string> lines = LogLines(log);
    auto started = std::find(lines.begin(), lines.end(), "HostTestA:startup");
    auto opened = std::find(lines.begin(), lines.end(), "HostTestA:signal:0xE0F:1");
    EXPECT_TRUE(started < opened && opened != lines.end()) << out;

    fs::remove(log);
    out = RunTernhost("--plugins " + pair + " --open " + ShellQuote((dir / "missing.indd").string()) + " --for 30", log,
                      &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("ternhost: cannot open " + (dir / "missing.indd").string() + ": "), std::string::npos) << out;
    EXPECT_NE(out.find("ternhost: shut down"), std::string::npos) << out;
    lines = LogLines(log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HostTestA:shutdown"), lines.end()) << out;

    // So does a document over --max-document-size.
    out = RunTernhost("--plugins " + pair + " --max-document-size 100 --open " + ShellQuote(file.string()) + " --for 30",
                      log, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("ternhost: cannot open " + file.string() + ": The document is too large to open"),
              std::string::npos)
        << out;
}
