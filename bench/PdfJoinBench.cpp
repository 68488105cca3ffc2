// Joining 50 one-page PDFs into one: OvPDFDocument (open, 49 appends, save) against
// `qpdf --empty --pages <files> -- out.pdf` on the same files. Both alternate in every
// timed iteration, so that load on the machine hits both alike. Counter: our time
// against qpdf's (goal: at most 1, qpdf also pays its process start).
#include "OvPDFDocument.h"

#include "PdfFixture.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace pdfjoinbench {

namespace fs = boost::filesystem;

constexpr int kJoinPages = 50;

// Writes one single-page PDF for each index and returns the paths in page order. The blue box
// grows by one point per file, from 100 wide for page 0 to 149 for page 49, so no two pages have
// the same content.
std::vector<fs::path> MakeJoinSources(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (int i = 0; i < kJoinPages; ++i) {
        terntest::PdfBuilder pdf;
        terntest::PdfBuilder::Page page;
        page.content = "0 0 1 rg 10 10 " + std::to_string(100 + i) + " 50 re f";
        page.width = 595.276;
        page.height = 841.89;
        files.push_back(folder / ("page" + std::to_string(i) + ".pdf"));
        // The temporary stream closes at the end of this statement, so the file is flushed before
        // a join reads it.
        std::ofstream(files.back().string(), std::ios::binary) << pdf.BuildDocument({page});
    }
    return files;
}

// The first file serves as the base document, so the list must not be empty. The first failed
// append ends the join before anything is saved.
bool JoinOurs(const std::vector<fs::path>& files, const fs::path& out)
{
    OvPDFDocument joined;
    if (!joined.Open(files.front().wstring()))
        return false;
    for (size_t i = 1; i < files.size(); ++i)
        if (!joined.AppendPage(files[i].wstring(), 0))
            return false;
    return joined.Save(out.wstring());
}

// The single quotes keep paths with spaces whole in the shell. Only exit status 0 counts as
// success, so a missing qpdf gives false.
bool JoinQpdf(const std::vector<fs::path>& files, const fs::path& out)
{
    std::string command = "qpdf --empty --pages";
    for (const fs::path& file : files)
        command += " '" + file.string() + "'";
    command += " -- '" + out.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void BM_JoinPdfPages(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("tern-join-%%%%%%%%");
    fs::create_directories(folder);
    const std::vector<fs::path> files = MakeJoinSources(folder);
    double ours = 0, qpdf = 0;
    // An untimed run of both joins, so a failure skips the benchmark before any timing.
    if (!JoinOurs(files, folder / "ours.pdf") || !JoinQpdf(files, folder / "qpdf.pdf")) {
        state.SkipWithError("join failed");
    } else {
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            auto start = Clock::now();
            benchmark::DoNotOptimize(JoinOurs(files, folder / "ours.pdf"));
            ours += std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            benchmark::DoNotOptimize(JoinQpdf(files, folder / "qpdf.pdf"));
            qpdf += std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Both sums cover the same iterations, so their count cancels out: 2 s against 4 s gives
        // 0.5.
        state.counters["ours_vs_qpdf"] = qpdf > 0 ? ours / qpdf : 0;
        state.counters["ours_vs_qpdf_goal"] = 1;
    }
    // Reached after a failed join too, since that branch does not return.
    fs::remove_all(folder);
}
// qpdf works in a child process, whose CPU time the benchmark's own CPU clock leaves out, hence
// wall time.
BENCHMARK(BM_JoinPdfPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace pdfjoinbench
