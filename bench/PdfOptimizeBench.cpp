// Optimising a 20-page image-heavy PDF: OvPDFOptimizer against Ghostscript's
// pdfwrite with /ebook settings, as time and size ratios.
#include "OvPDFOptimizer.h"

#include "PdfFixture.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

namespace fs = boost::filesystem;

namespace {

struct PdfBenchFiles {
    fs::path folder;
    fs::path input;
    double gsSeconds = 0;
    double gsBytes = 0;

    PdfBenchFiles()
    {
        folder = fs::temp_directory_path() / fs::unique_path("tern-pdfbench-%%%%-%%%%");
        fs::create_directories(folder);
        input = folder / "heavy.pdf";
        terntest::WriteFile(input.string(), Build());
        const auto start = std::chrono::steady_clock::now();
        RunGhostscript(folder / "gs-first.pdf");
        gsSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gsBytes = static_cast<double>(fs::file_size(folder / "gs-first.pdf"));
    }
    ~PdfBenchFiles()
    {
        boost::system::error_code ec;
        fs::remove_all(folder, ec);
    }

    // 20 pages, each with two 600 x 600 RGB images at 300 dpi and some vector content.
    static std::string Build()
    {
        terntest::PdfBuilder b;
        std::vector<terntest::PdfBuilder::Page> pages;
        for (int p = 0; p < 20; ++p) {
            std::string xobjects;
            std::string content = "0.2 0.3 0.8 rg 36 36 540 40 re f\n";
            for (int i = 0; i < 2; ++i) {
                const std::string samples = terntest::PhotoSamples(600, 600, 3, static_cast<unsigned>(p * 2 + i + 1));
                const int n = b.AddStream("/Type /XObject /Subtype /Image /Width 600 /Height 600 /ColorSpace "
                                          "/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                                          terntest::Deflate(samples));
                xobjects += "/Im" + std::to_string(i) + " " + std::to_string(n) + " 0 R ";
                content += "q 144 0 0 144 " + std::to_string(72 + i * 220) + " 500 cm /Im" + std::to_string(i) +
                           " Do Q\n";
            }
            pages.push_back({content, "<< /XObject << " + xobjects + ">> >>"});
        }
        return b.BuildDocument(pages);
    }

    void RunGhostscript(const fs::path& output) const
    {
        const std::string out = "-sOutputFile=" + output.string();
        const std::string in = input.string();
        const char* argv[] = {"gs",     "-q",          "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                              "-dPDFSETTINGS=/ebook", out.c_str(), "--",      in.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "gs", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

PdfBenchFiles& Files()
{
    static PdfBenchFiles files;
    return files;
}

void BM_OptimizePdf(benchmark::State& state)
{
    PdfBenchFiles& files = Files();
    const fs::path output = files.folder / "ours.pdf";
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OvPDFOptimizer optimizer(150, 0);
        const bool ok = optimizer.Open(files.input.wstring()) && optimizer.Optimize(output.wstring());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok)
            state.SkipWithError("optimisation failed");
    }
    const double bytes = static_cast<double>(fs::file_size(output));
    state.counters["out_bytes"] = bytes;
    state.counters["size_vs_input"] = bytes / static_cast<double>(fs::file_size(files.input));
    state.counters["size_vs_gs_ebook"] = bytes / files.gsBytes;
    state.counters["time_vs_gs_ebook"] = seconds / static_cast<double>(state.iterations()) / files.gsSeconds;
}
BENCHMARK(BM_OptimizePdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GhostscriptEbook(benchmark::State& state)
{
    PdfBenchFiles& files = Files();
    const fs::path output = files.folder / "gs.pdf";
    for (auto _ : state)
        files.RunGhostscript(output);
    const double bytes = static_cast<double>(fs::file_size(output));
    state.counters["out_bytes"] = bytes;
    state.counters["size_vs_input"] = bytes / static_cast<double>(fs::file_size(files.input));
}
BENCHMARK(BM_GhostscriptEbook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
