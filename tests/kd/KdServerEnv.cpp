#include "KdServerEnv.h"

#include "TempHome.h"
#include "TernClientConfig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>

namespace kdserverenv {

struct Server {
    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<ternpeers::EditorialStandin> standin;
};

Server& Get()
{
    static Server server;
    return server;
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The stand-in writes to clients that may hang up mid-answer.
        std::signal(SIGPIPE, SIG_IGN);
        Server& s = Get();
        s.home = std::make_unique<terntest::TempHome>();
        s.standin = std::make_unique<ternpeers::EditorialStandin>((s.home->Path() / "server").string());
        const int port = s.standin->Start();
        if (port < 0) {
            s.standin.reset();
            return;
        }
        std::ofstream((s.home->Path() / "TernClient.cfg").string()) << "[HOST]\nHost=127.0.0.1\nPort=" << port << "\n";
        // Read now, while HOME names this configuration.
        (void)TernClientConfig::Instance();
    }
    void TearDown() override
    {
        Server& s = Get();
        if (s.standin)
            s.standin->Stop();
    }
};

class ResetScript : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (Get().standin)
            Get().standin->ResetScript();
    }
};

const bool kRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new Environment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetScript);
    return true;
}();

} // namespace kdserverenv

ternpeers::EditorialStandin* kdtest::Standin()
{
    return kdserverenv::Get().standin.get();
}
