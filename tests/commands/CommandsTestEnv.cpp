#include "CommandsTestEnv.h"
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

// Stops the stand-in and unbinds the facades before the session goes away.
class EnvCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        TernLoginData::Instance().Close();
        TernPrivileges::Instance().Close();
        // Only what GetEnv made; the object itself stays for late readers.
        static bool done = false;
        if (done)
            return;
        done = true;
        commandstest::Env& env = commandstest::GetEnv();
        env.standin->Stop();
        env.session.reset();
        env.home.reset();
    }
};

const auto* gCleanup = ::testing::AddGlobalTestEnvironment(new EnvCleanup);

} // namespace
