// Every test of this executable runs with a temporary HOME of its own, so the log files
// and crash folder that TernCore's code creates never land in the real profile folder.
// Tests that need a fresh one make their own TempHome.
#include "CoreServer.h"
#include "ProcessStandin.h"

namespace {
const bool gProcessStandin = terntest::InstallProcessStandin(false);
} // namespace

ternpeers::EditorialStandin& terntest::CoreServer()
{
    return *ProcessStandin().server;
}
