#include "CoreServer.h"
#include "TempHome.h"
#include "TernClientConfig.h"
#include "TernErrorManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

// Every test of this executable runs with a temporary HOME of its own, so the
// log files and crash folder that TernCore's code creates never land in the
// real profile folder. Tests that need a fresh one make their own TempHome.
// The HOME and the stand-in live as long as the process (the configuration that
// points at the stand-in is read once per process), also across --gtest_repeat.
struct ProcessState {
    ProcessState()
    {
        std::signal(SIGPIPE, SIG_IGN);
        server = new ternpeers::EditorialStandin((home.Path() / "server").string());
        const int port = server->Start();
        std::ofstream((home.Path() / "TernClient.cfg").string()) << "[HOST]\nHost=127.0.0.1\nPort=" << port << "\n";
    }
    terntest::TempHome home;
    ternpeers::EditorialStandin* server = nullptr; // never deleted: its threads may serve until exit
};

ProcessState& State()
{
    static ProcessState state;
    return state;
}

class ProcessHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        State();
        // Read now, in the process's HOME: a test that makes its own HOME and then calls
        // the server would otherwise read a configuration without the stand-in.
        (void)TernClientConfig::Instance();
        // As in the loaded plug-in: error reports go to the log.
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    }
};

// Each test starts with the stand-in's script as freshly started.
class ResetStandin : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { State().server->ResetScript(); }
};

const auto* const gProcessHome = ::testing::AddGlobalTestEnvironment(new ProcessHome);
const bool gResetStandin = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetStandin);
    return true;
}();

} // namespace

ternpeers::EditorialStandin& terntest::CoreServer()
{
    return *State().server;
}
