#include "KdServerEnv.h"

#include "FetchScenario.h"

#include "FakeTernCore.h"
#include "SCCoreCommands.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kdtest {

namespace {

ternpeers::EditorialStandin* gStandin = nullptr;
std::string gFolder; // the stand-in's record folder

class StopStandin : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (!gStandin)
            return;
        gStandin->Stop();
        std::error_code ec;
        std::filesystem::remove_all(gFolder, ec);
    }
};

} // namespace

ternpeers::EditorialStandin& CurrentStandin()
{
    if (!gStandin) {
        std::signal(SIGPIPE, SIG_IGN); // the stand-in writes to clients that may hang up
        gFolder = (std::filesystem::temp_directory_path() / "kd-standin-XXXXXX").string();
        if (!mkdtemp(gFolder.data()))
            ADD_FAILURE() << "no folder for the stand-in";
        gStandin = new ternpeers::EditorialStandin(gFolder); // lives as long as the process
        gStandin->Start();
        ::testing::UnitTest::GetInstance()->listeners().Append(new StopStandin);
    }
    return *gStandin;
}

ternpeers::EditorialStandin& UseServerStandin()
{
    CurrentStandin();
    const char* home = std::getenv("HOME");
    if (home)
        std::ofstream((std::filesystem::path(home) / "TernClient.cfg").string())
            << "[HOST]\nHost=127.0.0.1\nPort=" << gStandin->Port() << "\n";
    // The pooled proxy keeps the endpoint it was made with: an earlier test of this
    // process may have made it under another HOME's configuration.
    static std::string endpoint;
    endpoint = "http://127.0.0.1:" + std::to_string(gStandin->Port());
    {
        TernServerCall call;
        if (call.GetProxy())
            call.GetProxy()->soap_endpoint = endpoint.c_str();
    }
    gStandin->ResetScript();
    return *gStandin;
}

bool LogInToDemo(host::Session& session, std::string& error, const std::string& store)
{
    terntest::RegisterFakeTernCore();
    ternpeers::EditorialStandin& standin = UseServerStandin();
    if (!standin.LoadDemo(store.empty() ? std::string(TERN_BINARY_DIR) + "/demo" : store, &error))
        return false;
    return fetchscenario::LogInAsDemo(session, error);
}

void LogOutOfDemo()
{
    if (gStandin)
        gStandin->StopDemo();
    TernLoginData::Instance().Close();
}

} // namespace kdtest
