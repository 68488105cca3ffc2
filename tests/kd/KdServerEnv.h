#pragma once
// The editorial-server stand-in of the kd tests: one per process on 127.0.0.1 (a free
// port), started on first use and stopped at the end of the program. The server call
// keeps the endpoint of its first use, so every test of the process talks to this one.
#include "EditorialStandin.h"

#include "app/Session.h"

#include <string>

namespace kdtest {

// Starts the stand-in when needed, points the current HOME's client configuration at it
// and gives it a fresh script (no queued answers, no demo store).
ternpeers::EditorialStandin& UseServerStandin();
// The stand-in as it is (script, requests and demo store kept); starts it when needed.
ternpeers::EditorialStandin& CurrentStandin();

// Demo mode: loads the demo store (`store`, or the one built into build/demo when empty; a
// test that spoils the store's files passes a copy), binds the login data of `session`'s
// workspace and logs in as the demo user. False, with `error`, when any step fails. Undo
// with LogOutOfDemo before the session goes.
[[nodiscard]] bool LogInToDemo(host::Session& session, std::string& error, const std::string& store = {});
void LogOutOfDemo();

} // namespace kdtest
