// ternhost with both plug-ins in companion mode: the editorial-server stand-in in demo
// mode and the desktop-client stand-in, each its own process on 127.0.0.1. TernDesk's
// start-up empties SoloLectura and Temp of the user (the server's "Demo User"), opens the
// autoload library read-only and starts the local service, which answers AreYouReady;
// SIGTERM ends the host cleanly.
// A taken local port gives the start-up alert on standard error, and start-up goes on.
#include "TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace startuprun {

namespace bfs = boost::filesystem;

// The run as a script over test-built paths only; every wait is bounded. `localPort` is
// the configured HOST.LocalPort1; "taken" binds one first and configures that one.
std::string RunScript(const bfs::path& work, const std::string& localPort)
{
    // Fixed when the test is compiled; the script takes its programs, the demo store and the
    // plug-ins from below this directory.
    const std::string build = TERN_BINARY_DIR;
    // With "taken", a small Python process listens on a port the system picked and prints its
    // number, which then becomes LocalPort1. It holds the port for 120 seconds, so the host finds
    // it occupied when it tries to bind.
    const bool taken = localPort == "taken";
    return "set -u\n"
           "work='" + work.string() + "'\n"
           "bin='" + build + "/bin'\n"
           "cp -r '" + build + "/demo' \"$work/store\"\n"
           "mkdir -p \"$work/record\" \"$work/home\"\n"
           "\"$bin/editorial-standin\" --port 0 --record \"$work/record\" --demo \"$work/store\" "
           "> \"$work/standin.out\" 2>&1 &\n"
           "standin=$!\n"
           "\"$bin/desktop-standin\" --port 0 --session 77 --user 5 --name demo > \"$work/desktop.out\" 2>&1 &\n"
           "desktop=$!\n"
           "host=''; blocker=''\n"
           "trap 'kill $standin $desktop $host $blocker 2>/dev/null; wait' EXIT\n"
           "for _ in $(seq 200); do grep -q '^port ' \"$work/standin.out\" && grep -q '^port ' \"$work/desktop.out\" "
           "&& break; sleep 0.05; done\n"
           "server=$(sed -n 's/^port //p' \"$work/standin.out\")\n"
           "client=$(sed -n 's/^port //p' \"$work/desktop.out\")\n"
           "[ -n \"$server\" ] && [ -n \"$client\" ] || { echo 'no stand-ins'; exit 1; }\n"
           "local='" + (taken ? std::string() : localPort) + "'\n" +
           (taken ? "python3 -c 'import socket,sys,time\n"
                    "s=socket.socket(); s.bind((\"127.0.0.1\",0)); s.listen(1)\n"
                    "print(s.getsockname()[1], flush=True); time.sleep(120)' > \"$work/blocker.out\" &\n"
                    "blocker=$!\n"
                    "for _ in $(seq 200); do [ -s \"$work/blocker.out\" ] && break; sleep 0.05; done\n"
                    "local=$(cat \"$work/blocker.out\")\n"
                  : std::string()) +
           "printf '[HOST]\\nHost=127.0.0.1\\nPort=%s\\nLocalPort1=%s\\nLocalPort2=%s\\n' \"$server\" \"$local\" "
           "\"$client\" > \"$work/home/TernClient.cfg\"\n"
           "for folder in SoloLectura Temp; do mkdir -p \"$work/home/Tern-LOCAL/Demo User/$folder\"; "
           "echo x > \"$work/home/Tern-LOCAL/Demo User/$folder/left.txt\"; done\n"
           "HOME=\"$work/home\" \"$bin/ternhost\" --plugins '" + build + "/plugins' --for 120 > \"$work/host.out\" "
           "2> \"$work/host.err\" &\n"
           "host=$!\n"
           "for _ in $(seq 600); do\n"
           "  grep -q 'Library 70 opened' \"$work/home/TernLogs/\"* 2>/dev/null && break; sleep 0.05\n"
           "done\n"
           "port=$(cat \"$work/home/TernLogs/\"* 2>/dev/null | sed -n 's/.*Local service on 127\\.0\\.0\\.1:\\([0-9]*\\).*/\\1/p' | head -1)\n"
           "if [ -n \"$port\" ]; then\n"
           "  timeout 30 \"$bin/desktop-standin\" --call AreYouReady --local-port \"$port\"\n"
           "  echo \"call status $?\"\n"
           "fi\n"
           "for folder in SoloLectura Temp; do [ -e \"$work/home/Tern-LOCAL/Demo User/$folder/left.txt\" ] && echo \"left in $folder\"; "
           "[ -d \"$work/home/Tern-LOCAL/Demo User/$folder\" ] || echo \"no folder $folder\"; done\n"
           "ls \"$work/home/Tern-LOCAL/Demo User/Libraries/70\"\n"
           "kill -TERM $host; timeout 30 tail --pid=$host -f /dev/null; wait $host; echo \"host status $?\"; host=''\n"
           "cat \"$work/home/TernLogs/\"*\n"
           "echo '--- stderr'; cat \"$work/host.err\"\n";
}

std::string RunHost(const std::string& localPort)
{
    terntest::TempHome home;
    const bfs::path work = home.Path();
    {
        // The inner scope closes the file, so the whole script is on disk before bash reads it.
        std::ofstream script((work / "run.sh").string());
        script << RunScript(work, localPort);
    }
    int status = -1;
    // The waits inside the script add up to roughly 110 s at worst, so the limit of 240 s only
    // ends a run that hangs.
    const std::string out = terntest::RunCapture("timeout 240 bash '" + (work / "run.sh").string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

TEST(StartupRun, CompanionModeStartsTheLocalServiceAndOpensTheAutoloadLibrary)
{
    const std::string out = RunHost("0");
    EXPECT_NE(out.find("Local service on 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("call status 0"), std::string::npos) << out;
    EXPECT_NE(out.find("m-bReady true\n"), std::string::npos) << out;
    EXPECT_NE(out.find("m-Hwnd "), std::string::npos) << out;
    // Together with the line above this asks for a window value that is present and not zero. The
    // line break in the pattern limits the match to exactly 0.
    EXPECT_EQ(out.find("m-Hwnd 0\n"), std::string::npos) << out;
    // The leftovers must be gone while their folders remain, which the next check covers. Both
    // look for absent text and would pass on a run cut short; the lines required around them rule
    // that out.
    EXPECT_EQ(out.find("left in "), std::string::npos) << out;
    EXPECT_EQ(out.find("no folder "), std::string::npos) << out;
    EXPECT_NE(out.find("Library 70 opened read-only (ID 0, ReadOnly 70)"), std::string::npos) << out;
    EXPECT_NE(out.find("Library70.indl\n"), std::string::npos) << out;
    // A host killed by SIGTERM instead of handling it would give 143, that is 128 plus 15.
    EXPECT_NE(out.find("host status 0"), std::string::npos) << out;
    EXPECT_EQ(out.find("Alert: "), std::string::npos) << out;
}

TEST(StartupRun, ATakenLocalPortIsAlertedAndStartUpGoesOn)
{
    const std::string out = RunHost("taken");
    // The script prints the logs before this marker and the host's standard error after it, so the
    // alert texts are searched only where they must appear. If the marker is missing, substr
    // throws and the test fails.
    const std::string err = out.substr(out.find("--- stderr"));
    EXPECT_NE(err.find("Alert: ternhost: Error initializing client comunications."), std::string::npos) << out;
    EXPECT_NE(err.find("Address already in use"), std::string::npos) << out;
    EXPECT_NE(err.find("Tern will not be available."), std::string::npos) << out;
    // With no such line the script finds no port and makes no AreYouReady call, so no call status
    // is expected here.
    EXPECT_EQ(out.find("Local service on 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("Library 70 opened read-only"), std::string::npos) << out;
    EXPECT_NE(out.find("host status 0"), std::string::npos) << out;
}

} // namespace startuprun
