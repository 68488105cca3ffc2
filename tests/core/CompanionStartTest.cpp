// Companion-mode start-up of the built TernCore in ternhost, against the desktop
// client's and the editorial server's stand-ins on loopback.
#include "ReadAll.h"
#include "DesktopStandin.h"
#include "EditorialStandin.h"
#include "Loopback.h"
#include "SCCoreCommands.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadLogs(const boost::filesystem::path& folder)
{
    std::string all;
    if (!boost::filesystem::exists(folder)) return all;
    for (auto& f : boost::filesystem::directory_iterator(folder)) all += terntest::ReadAll(f.path());
    return all;
}

int CountLinesStartingWith(const std::string& text, const std::string& prefix)
{
    int count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

std::vector<const ovs__CRequest*> OfCommand(const std::vector<ternpeers::StandinRequest>& requests, int command)
{
    std::vector<const ovs__CRequest*> found;
    for (const auto& r : requests)
        if (r.request && r.request->mCommandType == command) found.push_back(r.request.get());
    return found;
}

const char* const kLoginAlert = "Alert: ternhost: Tern Server login error.\n"
                                "       Tern will not be available.\n"
                                "       Please close InDesign and try again.\n";
const char* const kLoginAlertEs = "Alert: ternhost: Error al iniciar sesi\u00f3n en Tern Server.\n"
                                  "       Tern no estar\u00e1 disponible.\n"
                                  "       Cierre InDesign y vuelva a intentarlo.\n";

} // namespace

// ternhost starts TernCore in companion mode: it takes the desktop client's session
// over and logs in as that user, or stays off line; a failed login (refused, or no
// server) shows the start-up alert once, a missing desktop client shows nothing.
TEST(CompanionStart, TakesTheDesktopSessionOverOrStaysOffline)
{
    std::signal(SIGPIPE, SIG_IGN);
    constexpr int kUser = 5; // the demo store's user
    struct Case {
        const char* what;
        bool desktop;  // the desktop client's session service listens
        bool server;   // the editorial server listens
        bool refuse;   // the server refuses the login
        bool online;
        bool spanish;  // the host runs in Spanish
    };
    const Case cases[] = {
        {"session taken over", true, true, false, true, false},
        {"login refused", true, true, true, false, false},
        {"no server", true, false, false, false, true},
        {"no desktop client", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terntest::TempHome home;
        ternpeers::EditorialStandin server((home.Path() / "server").string());
        std::string error;
        ASSERT_TRUE(server.LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error)) << error;
        if (c.refuse) {
            ternpeers::StandinAnswer refusal;
            refusal.errorCode = ternpeers::DemoStore::kLoginError;
            refusal.errorText = L"Wrong username or password.";
            server.Queue(SCLogin::kCommandId, refusal);
        }
        const int serverPort = c.server ? server.Start() : terntest::ClosedLoopbackPort();
        ASSERT_GT(serverPort, 0);
        ternpeers::DesktopStandin desktop;
        desktop.SetSession({11, kUser, L"Demo User", 0});
        const int desktopPort = c.desktop ? desktop.Start(0) : terntest::ClosedLoopbackPort();
        ASSERT_GT(desktopPort, 0);
        std::ofstream((home.Path() / "TernClient.cfg").string())
            << "[HOST]\nHost=127.0.0.1\nPort=" << serverPort << "\nLocalPort2=" << desktopPort
            << "\nLocalPort1=0\n"; // TernDesk's local service on a port the system picks, never the default

        int status = -1;
        // On line, the client engine gets one engine request while the host runs.
        auto run = std::async(std::launch::async, [&] {
            return terntest::RunCapture(std::string(TERN_BINARY_DIR) + "/bin/ternhost --plugins " + TERN_BINARY_DIR +
                                            "/plugins --for " + (c.online ? "3" : "0.5") +
                                            (c.spanish ? " --language es" : "") + " 2>" +
                                            (home.Path() / "stderr.txt").string(),
                                        &status);
        });
        ternpeers::StandinEngineAnswer engineAnswer;
        if (c.online && server.WaitForClientEngine(1, 20000)) {
            EXPECT_EQ(server.PushEngineCommand(555, {}, &engineAnswer), SOAP_OK);
        }
        const std::string out = run.get();
        const std::string err = terntest::ReadAll(home.Path() / "stderr.txt");
        const std::string log = ReadLogs(home.Path() / "TernLogs");
        EXPECT_EQ(status, 0) << out << err;
        EXPECT_NE(out.find("loaded TernCore.so"), std::string::npos) << out;
        EXPECT_NE(out.find("shut down"), std::string::npos) << out;

        EXPECT_EQ(desktop.Calls(), c.desktop ? 1 : 0);
        const auto requests = server.Requests();
        const auto logins = OfCommand(requests, SCLogin::kCommandId);
        ASSERT_EQ(logins.size(), c.desktop && c.server ? 1u : 0u) << log;
        if (!logins.empty()) {
            const ovs__CRequest& login = *logins.front();
            EXPECT_FALSE(login.mSessionNeeded);
            ASSERT_TRUE(login.mParams);
            EXPECT_EQ(login.mParams->__size, 9);
            EXPECT_EQ(login.mParams->GetIntAt(0), 2);     // companion client
            EXPECT_EQ(login.mParams->GetIntAt(4), kUser); // the handed-over user
            EXPECT_EQ(login.mParams->GetStringAt(2), L"");
            EXPECT_EQ(login.mParams->GetStringAt(3), L"");
        }
        const auto privileges = OfCommand(requests, SCGetUserPrivileges::kCommandId);
        ASSERT_EQ(privileges.size(), c.online ? 1u : 0u) << log;
        if (c.online) {
            EXPECT_EQ(privileges.front()->mParams->GetIntAt(0), kUser);
            EXPECT_EQ(server.ClientSession(), privileges.front()->mIdSesion);
            EXPECT_EQ(server.ClientEngines(), 1);
            EXPECT_TRUE(engineAnswer.hasError); // no job has that code
            EXPECT_EQ(engineAnswer.errorCode, 36);
            const auto registrations = OfCommand(requests, SCRegisterEngine::kCommandId);
            ASSERT_EQ(registrations.size(), 1u);
            EXPECT_EQ(registrations.front()->mParams->GetIntAt(0), 1); // a client engine
            EXPECT_EQ(OfCommand(requests, SCUnregisterEngine::kCommandId).size(), 1u);
        }
        EXPECT_EQ(server.ClientConnects(), c.online ? 1 : 0);
        EXPECT_EQ(OfCommand(requests, SCLogout::kCommandId).size(), c.online ? 1u : 0u); // logged out at the end
        EXPECT_EQ(log.find("Crash"), std::string::npos) << log;

        const bool loginFailed = c.desktop && !c.online;
        EXPECT_EQ(CountLinesStartingWith(err, "Alert: "), loginFailed ? 1 : 0) << err;
        if (loginFailed) {
            EXPECT_NE(err.find(c.spanish ? kLoginAlertEs : kLoginAlert), std::string::npos) << err;
        }
        EXPECT_EQ(log.find("Initializing Tern Engine"), std::string::npos) << log;
        EXPECT_EQ(log.find("Stopping Tern Engine"), std::string::npos) << log;
    }
}

// A server that takes the connection but never answers cannot hold the start-up: the
// login gives up after HOST.LoginTimeout seconds. In companion mode the failed login's
// alert shows and TernCore stays off line; in engine mode the start-up goes on (the
// connection thread retries until the shut-down).
TEST(CompanionStart, LoginToASilentServerEndsAfterTheTimeOut)
{
    std::signal(SIGPIPE, SIG_IGN);
    for (bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "engine mode" : "companion mode");
        terntest::TempHome home;
        terntest::SilentPeer server;
        ternpeers::DesktopStandin desktop;
        desktop.SetSession({11, 5, L"Demo User", 0});
        const int desktopPort = engine ? terntest::ClosedLoopbackPort() : desktop.Start(0);
        ASSERT_GT(desktopPort, 0);
        std::ofstream((home.Path() / "TernClient.cfg").string())
            << "[HOST]\nHost=127.0.0.1\nPort=" << server.Port() << "\nLocalPort2=" << desktopPort
            << "\nLoginTimeout=1\n"
            << (engine ? "[TernENGINE]\nEngineMode=true\nHost=127.0.0.1\nPort=0\n" : "");

        int status = -1;
        const auto started = std::chrono::steady_clock::now();
        const std::string out = terntest::RunCapture("timeout -k 5 60 " + std::string(TERN_BINARY_DIR) +
                                                         "/bin/ternhost --plugins " + TERN_BINARY_DIR +
                                                         "/plugins --for 0.5 2>" +
                                                         (home.Path() / "stderr.txt").string(),
                                                     &status);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
        const std::string err = terntest::ReadAll(home.Path() / "stderr.txt");
        const std::string log = ReadLogs(home.Path() / "TernLogs");
        EXPECT_EQ(status, 0) << out << err;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        (void)seconds; // a sanitized start-up alone can take that long on a loaded machine;
                       // the exit status still tells a hang (killed at 60 s)
#else
        EXPECT_LT(seconds, 20) << "the login waited longer than its time-out";
#endif
        EXPECT_NE(out.find("shut down"), std::string::npos) << out;
        EXPECT_NE(log.find("SCLogin error"), std::string::npos) << log;
        EXPECT_EQ(log.find("Logged in as"), std::string::npos) << log;
        EXPECT_EQ(CountLinesStartingWith(err, "Alert: "), engine ? 0 : 1) << err;
        if (!engine) {
            EXPECT_NE(err.find(kLoginAlert), std::string::npos) << err;
            EXPECT_EQ(desktop.Calls(), 1);
        }
        EXPECT_EQ(log.find("Initializing Tern Engine") != std::string::npos, engine) << log;
    }
}

// SIGTERM while the start-up waits for a server that never answers ends ternhost
// at once with status 0, not when the login's time-out runs out.
TEST(CompanionStart, SigtermDuringTheStartUpWaitEndsTheHost)
{
    terntest::TempHome home;
    std::optional<terntest::SilentPeer> server(std::in_place);
    std::ofstream((home.Path() / "TernClient.cfg").string())
        << "[HOST]\nHost=127.0.0.1\nPort=" << server->Port()
        << "\nLoginTimeout=600\n[TernENGINE]\nEngineMode=true\nHost=127.0.0.1\nPort=0\n";
    const std::string program = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
    const std::string plugins = std::string(TERN_BINARY_DIR) + "/plugins";
    const std::string out = (home.Path() / "stdout.txt").string(), err = (home.Path() / "stderr.txt").string();
    // The host leaves on purpose without joining its plug-ins' threads: a thread sanitizer
    // build would call a finished, unjoined thread a leak at that exit and end with its
    // report status. Races are still reported.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TSAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    const char* tsan = std::getenv("TSAN_OPTIONS");
    env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") + " report_thread_leaks=0");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* const args[] = {program.c_str(), "--plugins", plugins.c_str(), nullptr};
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execve(program.c_str(), const_cast<char* const*>(args), envp.data());
        ::_exit(127);
    }
    int status = 0;
    bool ended = false;
    struct Reaper { // a failed check never leaves the host running
        pid_t pid;
        bool& ended;
        ~Reaper()
        {
            if (ended) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{pid, ended};

    // The engine initialises right before the login that waits.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return ReadLogs(home.Path() / "TernLogs").find("Initializing Tern Engine") != std::string::npos; },
        std::chrono::seconds(60)))
        << terntest::ReadAll(out) << terntest::ReadAll(err);
    ::kill(pid, SIGTERM);
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer runs a handler at the thread's next call it intercepts, and it
    // does not intercept select(), in which the runtime waits for the login's answer: the
    // signal would wait there for the login's time-out. The peer hangs up (its queued
    // connection is reset) to end that wait; the host must then end as the signal asks,
    // not go on with a failed login.
    server.reset();
#endif
    // A hang check, not a measure: the login alone would wait ten minutes.
    ended = terntest::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60));
    ASSERT_TRUE(ended) << "ternhost did not end on SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(terntest::ReadAll(out).find("ternhost: started"), std::string::npos) << terntest::ReadAll(out);
    EXPECT_NE(terntest::ReadAll(err).find("ternhost: stopped during start-up"), std::string::npos) << terntest::ReadAll(err);
}
