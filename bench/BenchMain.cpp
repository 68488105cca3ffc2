// The benchmark program's entry. The client configuration is read once per process, by
// whichever benchmark needs it first, in the HOME of that moment, and written back there;
// the server proxy kept by the process takes the server's address from it once. So the
// process's HOME, a folder of its own, and the editorial-server stand-in that every
// BenchStandinHome shares are made here, before any benchmark runs, and last until exit:
// a benchmark that calls the server after another one, in the same process, calls that
// stand-in, and the user's own HOME is never written.
#include "BenchProcessHome.h"
#include "BenchStandinHome.h"
#include "TernClientConfig.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

// Removed at exit, after the function-local statics (stand-ins among them) that were
// made while the benchmarks ran.
struct ProcessHome {
    std::filesystem::path path;
    ~ProcessHome()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
} gHome;

} // namespace

const std::filesystem::path& BenchProcessHome() { return gHome.path; }

int main(int argc, char** argv)
{
    std::error_code ec;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path(ec) / ("tern-bench-home-" + std::to_string(::getpid()));
    if (!std::filesystem::create_directories(home, ec) && ec) {
        std::fprintf(stderr, "tern_bench: cannot make %s: %s\n", home.c_str(), ec.message().c_str());
        return 1;
    }
    gHome.path = home;
    ::setenv("HOME", home.c_str(), 1);
    try {
        (void)TernClientConfig::Instance();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tern_bench: the client configuration: %s\n", e.what());
        return 1;
    }
    // TernCore is registered by the families that need it.
    static BenchStandinHome standin("process", false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
