// The process-wide temporary HOME and editorial-server stand-in of a test executable
// whose tests share one stand-in: started when the tests start (not when the program
// only lists its tests), before any test runs, with the client
// configuration in that HOME pointing at it (the configuration is read once per process,
// and the server call keeps the endpoint of its first use). Before each test the
// stand-in's script is reset, and with `drainRequests` its received requests dropped.
// Both last across --gtest_repeat; the stand-in stops after the last test, so that no
// serving thread is left running while the process's exit handlers free the libraries'
// state (OpenSSL's, which a connection's context uses).
#pragma once
#include "EditorialStandin.h"
#include "TempHome.h"
#include "TernClientConfig.h"
#include "TernErrorManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace terntest {

struct ProcessStandinState {
    ProcessStandinState()
    {
        std::signal(SIGPIPE, SIG_IGN);
        server = new ternpeers::EditorialStandin((home.Path() / "server").string());
        const int port = server->Start();
        std::ofstream((home.Path() / "TernClient.cfg").string()) << "[HOST]\nHost=127.0.0.1\nPort=" << port << "\n";
    }
    TempHome home;
    ternpeers::EditorialStandin* server = nullptr; // stopped after the last test, never deleted
    bool drainRequests = false;
};

inline ProcessStandinState& ProcessStandin()
{
    static ProcessStandinState state;
    return state;
}

// Where the program's error reports go: to the log, as in the loaded plug-ins, or to the
// report mode's default (the dialog, which the window tests open).
enum class ProcessErrorReports { Log, Default };

// Adds the environment and the per-test reset to the test program; call once, from a
// namespace-scope initialiser of one file of the executable.
inline bool InstallProcessStandin(bool drainRequests, ProcessErrorReports reports = ProcessErrorReports::Log)
{
    class Environment : public ::testing::Environment {
    public:
        Environment(bool drain, ProcessErrorReports reports) : drain_(drain), reports_(reports) {}
        void SetUp() override
        {
            ProcessStandin().drainRequests = drain_;
            // Read now, in the process's HOME: a test that makes its own HOME and then
            // calls the server would otherwise read a configuration without the stand-in.
            (void)TernClientConfig::Instance();
            if (reports_ == ProcessErrorReports::Log)
                TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
        }
        // Once, after the last repetition. A client that calls it later is refused.
        void TearDown() override { ProcessStandin().server->Stop(); }

    private:
        bool drain_;
        ProcessErrorReports reports_;
    };
    class Reset : public ::testing::EmptyTestEventListener {
        void OnTestStart(const ::testing::TestInfo&) override
        {
            ProcessStandinState& state = ProcessStandin();
            state.server->ResetScript();
            if (state.drainRequests)
                (void)state.server->Requests();
        }
    };
    ::testing::AddGlobalTestEnvironment(new Environment(drainRequests, reports));
    ::testing::UnitTest::GetInstance()->listeners().Append(new Reset);
    return true;
}

} // namespace terntest
