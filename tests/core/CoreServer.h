// The editorial-server stand-in of a core test process.
#pragma once
#include "EditorialStandin.h"

namespace terntest {

// One stand-in for the whole process, started with the process's temporary HOME
// before any test runs, with the client configuration there pointing at it (the
// configuration is read once per process, and the server call keeps the endpoint
// of its first use). Its script is reset before each test.
ternpeers::EditorialStandin& CoreServer();

} // namespace terntest
