// Every test of this executable runs with a temporary HOME of its own, made before the first
// test: the client configuration is read there once per process and stays valid, whatever
// test first needs it (read in a test's own TempHome, it would point at a folder removed
// when that test ends, and server calls at the default host instead of the stand-in).
// Tests that need a fresh one make their own TempHome. Error reports keep the default,
// the dialog, which window tests open.
#include "ProcessStandin.h"

namespace {
const bool gProcessStandin = terntest::InstallProcessStandin(false, terntest::ProcessErrorReports::Default);
} // namespace
