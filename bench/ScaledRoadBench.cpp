// The main road against the size of a newspaper: scripts/make-scaled-store makes
// document 301 with 1, 10 and 50 pages of 100 EIs (100, 1,000 and 5,000 EIs) and
// scripts/run-scaled runs it through the stand-ins and the host programs, one iteration
// each (the programs run in their own processes). Counters per size: checkout_ms,
// merge_ms, checkin_ms, make_pdf_ms (wall), checkin_cpu_ms, and peak_rss_mb, the companion
// host's peak resident set during the check-in, beside its goal peak_rss_mb_goal (60 MB and
// 20 times checkin_document_mb, the checked-in document's file size), and
// make_pdf_peak_rss_mb, the engine host's during Make PDF. Beyond 100 EIs each step's cost per EI is set against its cost per EI at 100
// (<step>_per_ei_vs_100), and so is the host's resident-set growth over its size after
// login (rss_per_ei_vs_100): linear steps keep these at or under their goal, 1.5 (the
// fixed costs weigh most at 100). TERN_SCALED_LIMIT bounds each wait of the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>
#include <sys/wait.h>

namespace scaledroadbench {

namespace fs = std::filesystem;

constexpr int kEisPerPage = 100;

using Figures = std::map<std::string, double>;

// The key=value lines of one run of the road on `eis` EIs; empty with `error` set when
// the store could not be made or the run failed.
Figures RunRoad(int eis, std::string& error)
{
    const fs::path dir = fs::temp_directory_path() / ("tern-scaled-bench-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(eis));
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string scripts = std::string(TERN_SOURCE_DIR) + "/scripts/";
    const std::string make = "'" + scripts + "make-scaled-store' '" + dir.string() + "' " +
                             std::to_string(eis / kEisPerPage) + " " + std::to_string(kEisPerPage);
    Figures figures;
    if (std::system(make.c_str()) != 0) {
        error = "make-scaled-store failed";
        fs::remove_all(dir, ec);
        return figures;
    }
    const std::string run = "'" + scripts + "run-scaled' '" + TERN_BINARY_DIR + "' '" + dir.string() + "' 2>&1";
    FILE* out = ::popen(run.c_str(), "r");
    std::string last;
    char line[4096];
    while (out && std::fgets(line, sizeof line, out)) {
        last = line;
        const std::string text(line);
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            figures[text.substr(0, equals)] = std::strtod(text.c_str() + equals + 1, nullptr);
    }
    const int status = out ? ::pclose(out) : -1;
    fs::remove_all(dir, ec);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "run-scaled failed: " + last;
        figures.clear();
    }
    return figures;
}

// Runs of the road by size, kept for the ratios of the larger sizes.
std::map<int, Figures> gRuns;

const Figures* Road(int eis, std::string& error)
{
    if (auto it = gRuns.find(eis); it != gRuns.end())
        return &it->second;
    Figures figures = RunRoad(eis, error);
    if (figures.empty())
        return nullptr;
    return &gRuns.emplace(eis, std::move(figures)).first->second;
}

void BM_ScaledRoad(benchmark::State& state)
{
    const int eis = static_cast<int>(state.range(0));
    std::string error;
    const Figures* figures = nullptr;
    for (auto _ : state)
        figures = Road(eis, error);
    if (!figures) {
        state.SkipWithError(error.c_str());
        return;
    }
    const Figures& f = *figures;
    auto at = [](const Figures& from, const std::string& key) {
        auto it = from.find(key);
        return it == from.end() ? 0.0 : it->second;
    };
    for (const char* step : {"checkout", "merge", "checkin", "make_pdf"})
        state.counters[std::string(step) + "_ms"] = at(f, std::string(step) + "_wall_ms");
    state.counters["checkin_cpu_ms"] = at(f, "checkin_cpu_ms");
    state.counters["peak_rss_mb"] = at(f, "checkin_peak_rss_kb") / 1024;
    state.counters["checkin_document_mb"] = at(f, "checkin_document_kb") / 1024;
    state.counters["peak_rss_mb_goal"] = 60 + 20 * at(f, "checkin_document_kb") / 1024;
    state.counters["make_pdf_peak_rss_mb"] = at(f, "make_pdf_peak_rss_kb") / 1024;
    if (eis == 100)
        return;
    // The baseline, measured here when the 100-EI run was filtered out.
    const Figures* base = Road(100, error);
    if (!base) {
        state.SkipWithError(("the 100-EI run failed: " + error).c_str());
        return;
    }
    const double scale = eis / 100.0;
    for (const char* step : {"merge", "checkin", "make_pdf"}) {
        const double small = at(*base, std::string(step) + "_wall_ms");
        if (small > 0) {
            state.counters[std::string(step) + "_per_ei_vs_100"] = at(f, std::string(step) + "_wall_ms") / (small * scale);
            state.counters[std::string(step) + "_per_ei_vs_100_goal"] = 1.5;
        }
    }
    const double smallGrowth = at(*base, "checkin_peak_rss_kb") - at(*base, "login_peak_rss_kb");
    if (smallGrowth > 0) {
        state.counters["rss_per_ei_vs_100"] = (at(f, "checkin_peak_rss_kb") - at(f, "login_peak_rss_kb")) /
                                              (smallGrowth * scale);
        state.counters["rss_per_ei_vs_100_goal"] = 1.5;
    }
}
BENCHMARK(BM_ScaledRoad)->ArgName("eis")->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace scaledroadbench
