// The thumbnails a binary import sends, each figure a ratio measured in the same run: the
// small and medium thumbnails (OvThumbCreator) of a 4000 x 3000 JPEG and of an EPS against
// GraphicsMagick's own `gm convert -density 300 <file> -resize 200x200` and `... 500x500`
// run for the same file ("vs_gm", goal "vs_gm_goal" 1.2).
#include "JpegSamples.h"
#include "OvThumbCreator.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace binarythumbnailsbench {

namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

// A scratch HOME (the thumbnails go to its local repository) with the two sources.
struct Sources {
    fs::path home = fs::temp_directory_path() / ("tern-bench-binthumbs-" + std::to_string(::getpid()));
    fs::path jpeg = home / "large.jpg";
    fs::path eps = home / "logo.eps";
    Sources()
    {
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        std::string samples(static_cast<size_t>(4000) * 3000 * 3, '\0');
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<char>((i / 3 % 4000 + (i / 12000) + i % 3 * 50) % 256);
        std::ofstream(jpeg.string(), std::ios::binary) << terntest::EncodeJpeg(samples, 4000, 3000, 3, 85);
        fs::copy_file(fs::path(TERN_SOURCE_DIR) / "tests/fixtures/demo/files/logo.eps", eps,
                      fs::copy_options::overwrite_existing);
    }
    ~Sources()
    {
        boost::system::error_code ignored;
        fs::remove_all(home, ignored);
    }
};

Sources& TheSources()
{
    static Sources sources;
    return sources;
}

double GmSeconds(const fs::path& source)
{
    const fs::path out = TheSources().home / "gm";
    const auto start = Clock::now();
    for (const char* box : {"200x200", "500x500"}) {
        const std::string command = "gm convert -density 300 '" + source.string() + "' -resize " + box + " '" +
                                    out.string() + "-" + box + ".png' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_BinaryThumbnails(benchmark::State& state)
{
    const fs::path source = state.range(0) == 0 ? TheSources().jpeg : TheSources().eps;
    double ours = 0, gm = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        OvThumbCreator creator;
        if (!creator.Create(source.wstring())) {
            state.SkipWithError("no thumbnails");
            return;
        }
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        creator.DeleteFiles();
        const double reference = GmSeconds(source);
        if (reference < 0) {
            state.SkipWithError("gm convert failed");
            return;
        }
        gm += reference;
        ++runs;
    }
    state.SetLabel(state.range(0) == 0 ? "jpeg 4000x3000" : "eps");
    state.counters["ms_ours"] = runs ? ours * 1e3 / static_cast<double>(runs) : 0;
    state.counters["ms_gm"] = runs ? gm * 1e3 / static_cast<double>(runs) : 0;
    state.counters["vs_gm"] = gm > 0 ? ours / gm : 0;
    state.counters["vs_gm_goal"] = 1.2;
}
BENCHMARK(BM_BinaryThumbnails)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace binarythumbnailsbench
