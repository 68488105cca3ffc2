#include "CommandsTestEnv.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace commandstest {

Env& GetEnv()
{
    static Env* env = [] {
        // The stand-in writes to clients that may hang up mid-answer.
        std::signal(SIGPIPE, SIG_IGN);
        auto* e = new Env();
        e->home = std::make_unique<terntest::TempHome>();
        e->standin = std::make_unique<ternpeers::EditorialStandin>((e->home->Path() / "server").string());
        e->port = e->standin->Start();
        std::ofstream((e->home->Path() / "TernClient.cfg").string())
            << "[HOST]\nHost=127.0.0.1\nPort=" << e->port << "\n";
        RegisterFakeTernCore();
        e->session = std::make_unique<host::Session>();
        return e;
    }();
    return *env;
}

FakeLoginData* Login() { return WorkspaceFake<FakeLoginData, ITernLoginData>(*GetEnv().session); }
FakePrivileges* Privileges() { return WorkspaceFake<FakePrivileges, ITernPrivileges>(*GetEnv().session); }

} // namespace commandstest

namespace {

// Unbinds the facades after each run of the tests; stops the stand-in and drops
// the session once, at the end of the program (the stand-in and the HOME that the
// configuration points at live as long as the process, also across --gtest_repeat).
class EnvCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        TernLoginData::Instance().Close();
        TernPrivileges::Instance().Close();
    }
};

class EnvEnd : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        TernLoginData::Instance().Close();
        TernPrivileges::Instance().Close();
        // Only what GetEnv made; the object itself stays for late readers.
        commandstest::Env& env = commandstest::GetEnv();
        env.standin->Stop();
        env.session.reset();
        env.home.reset();
    }
};

// Each test starts as in a fresh process: the stand-in's script, the fakes of the
// workspace and the master-data caches as new; the facades are unbound after it.
class EnvPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        commandstest::Env& env = commandstest::GetEnv();
        env.standin->ResetScript();
        commandstest::Login()->Reset();
        commandstest::Privileges()->Reset();
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        TernLoginData::Instance().Close();
        TernPrivileges::Instance().Close();
    }
};

const auto* gCleanup = ::testing::AddGlobalTestEnvironment(new EnvCleanup);
const bool gEnd = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EnvPerTest);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EnvEnd);
    return true;
}();

} // namespace
