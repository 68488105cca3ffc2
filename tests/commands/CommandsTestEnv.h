#pragma once
// One process-wide setting for the suite: a temporary HOME whose TernClient.cfg
// points at an editorial-server stand-in on loopback, and a host session whose
// workspace carries the test login data and privileges. The server call's primary
// proxy keeps the endpoint of its first use, so the stand-in lives as long as the
// process.
#include "EditorialStandin.h"
#include "FakeTernCore.h"
#include "TempHome.h"

#include <memory>

namespace commandstest {

using terntest::FakeLoginData;
using terntest::FakePrivileges;
using terntest::RegisterFakeTernCore;
using terntest::WorkspaceFake;

struct Env {
    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<ternpeers::EditorialStandin> standin;
    std::unique_ptr<host::Session> session;
    int port = -1;
};

// Made on first use.
Env& GetEnv();

FakeLoginData* Login();
FakePrivileges* Privileges();

} // namespace commandstest
