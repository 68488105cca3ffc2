// Zip and tar.gz writing of a generated 50 MB mixed folder, against the zip and
// tar commands on the same folder. Counters: time_ratio and size_ratio are ours
// divided by the command's (below 1: ours is faster or smaller).
#include "BenchClock.h"
#include "OvZip.h"
#include "TernCompression.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace archivebench {

namespace fs = boost::filesystem;

using Clock = std::chrono::steady_clock;

using benchclock::Seconds;

// Creating the parents first lets callers name a file in a folder that does not exist yet; folders
// already there are left as they are.
void WriteBytes(const fs::path& path, const std::string& data)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the commands or benchmarks read it.
    std::ofstream(path.string(), std::ios::binary) << data;
}

// A folder like a check-out: text and XML that compress well, and picture-like
// binaries that do not.
class MixedFolder {
public:
    // The order matters: the files are written first, then listed, and only then packed by the two
    // reference commands, which need the finished folder on disk.
    MixedFolder()
    {
        mBase = fs::temp_directory_path() / fs::unique_path("tern-bench-%%%%-%%%%");
        mFolder = mBase / "folder";
        // The fixed seed gives the same bytes in every run, so sizes and ratios can be compared
        // between runs.
        std::mt19937 rng(42);
        const std::vector<std::string> words = {"page", "story", "frame", "text", "layout", "tag", "image",
                                                "la", "de", "el", "noticia", "edicion", "portada", "seccion"};
        // Adds whole words until the length is reached, then cuts the overshoot, so the result has
        // exactly `size` characters and may end inside a word. About one separator in twelve is a
        // line break.
        auto text = [&](size_t size) {
            std::string s;
            while (s.size() < size) {
                s += words[rng() % words.size()];
                s += (rng() % 12 == 0) ? '\n' : ' ';
            }
            s.resize(size);
            return s;
        };
        auto binary = [&](size_t size) {
            std::string s(size, '\0');
            for (char& c : s)
                c = static_cast<char>(rng());
            return s;
        };
        // 60 x 500 KiB of text, 18 x 1 MiB of noise and 200 XML files of 10 KiB plus 19 bytes of
        // tags make 51,646,168 bytes in all.
        for (int i = 0; i < 60; ++i)
            WriteBytes(mFolder / "stories" / ("story-" + std::to_string(i) + ".txt"), text(500 * 1024));
        for (int i = 0; i < 18; ++i)
            WriteBytes(mFolder / "images" / ("img-" + std::to_string(i) + ".jpg"), binary(1024 * 1024));
        for (int i = 0; i < 200; ++i)
            WriteBytes(mFolder / "xml" / ("EI-" + std::to_string(i) + ".xml"),
                       "<CONTENT>" + text(10 * 1024) + "</CONTENT>");
        // Keeps regular files only, as full paths; the folders the iterator also visits are left
        // out.
        for (fs::recursive_directory_iterator it(mFolder), end; it != end; ++it)
            if (fs::is_regular_file(it->status()))
                mFiles.push_back(it->path());

        // The archives land in mBase, beside "folder" and not inside it, so neither command packs
        // its own output or the other's.
        mZipCommand = RunCommand("cd '" + mBase.string() + "' && zip -qr cmd.zip folder", mBase / "cmd.zip");
        mTarCommand = RunCommand("cd '" + mBase.string() + "' && tar czf cmd.tar.gz folder", mBase / "cmd.tar.gz");
    }
    ~MixedFolder()
    {
        // With an error code, remove_all reports a failed removal without throwing, which would
        // end the program in a destructor.
        boost::system::error_code ec;
        fs::remove_all(mBase, ec);
    }

    // Zeros stand for a command that failed; Report then gives a ratio of 0 instead of dividing by
    // zero.
    struct Reference {
        double seconds = 0;
        double bytes = 0;
    };

    // Best of three runs of a command and the size of what it wrote.
    Reference RunCommand(const std::string& command, const fs::path& output) const
    {
        Reference r;
        for (int i = 0; i < 3; ++i) {
            // zip updates an archive that already exists, so the old one goes first, outside the
            // timed part, to make each run a full write.
            fs::remove(output);
            const Clock::time_point start = Clock::now();
            // One failed run discards the times of the earlier ones too.
            if (std::system(command.c_str()) != 0)
                return {};
            const double s = Seconds(start);
            // The first run seeds the minimum; starting from the initial 0, std::min would stay at
            // 0.
            r.seconds = i == 0 ? s : std::min(r.seconds, s);
        }
        r.bytes = static_cast<double>(fs::file_size(output));
        return r;
    }

    const fs::path& Base() const { return mBase; }
    const fs::path& Folder() const { return mFolder; }
    const std::vector<fs::path>& Files() const { return mFiles; }
    const Reference& ZipCommand() const { return mZipCommand; }
    const Reference& TarCommand() const { return mTarCommand; }

    std::wstring EntryName(const fs::path& file) const
    {
        return (fs::path("folder") / fs::relative(file, mFolder)).wstring();
    }

private:
    fs::path mBase;
    fs::path mFolder;
    std::vector<fs::path> mFiles;
    Reference mZipCommand;
    Reference mTarCommand;
};

// Built on the first call and shared by the benchmarks after it. Each one calls this before its
// loop, so making the files and running the reference commands is not timed.
const MixedFolder& Folder()
{
    static MixedFolder folder;
    return folder;
}

// Call it after the loop, once the archive is closed, because the size is read from disk. A best
// of 1.2 s against the command's 1.5 s gives a time_ratio of 0.8.
void Report(benchmark::State& state, double bestSeconds, const fs::path& output,
            const MixedFolder::Reference& command)
{
    state.counters["bytes"] = static_cast<double>(fs::file_size(output));
    state.counters["time_ratio"] = command.seconds > 0 ? bestSeconds / command.seconds : 0;
    state.counters["size_ratio"] = command.bytes > 0 ? state.counters["bytes"] / command.bytes : 0;
}

void BM_ZipOvZip(benchmark::State& state)
{
    const MixedFolder& folder = Folder();
    const fs::path out = folder.Base() / "ours.zip";
    double best = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        OvZip zip(out.wstring(), true);
        for (const fs::path& file : folder.Files())
            if (!zip.AddFile(file.wstring(), folder.EntryName(file), true))
                state.SkipWithError("entry not added");
        if (!zip.Close())
            state.SkipWithError("zip not written");
        // Read after Close, so finishing the archive counts in the time.
        const double s = Seconds(start);
        // Here 0 means that no iteration has been timed yet.
        best = best == 0 ? s : std::min(best, s);
    }
    Report(state, best, out, folder.ZipCommand());
}

void BM_ZipCommand(benchmark::State& state)
{
    const MixedFolder& folder = Folder();
    for (auto _ : state) {
        // The reference runs leave a cmd.zip behind, so even the first iteration has one to
        // remove.
        fs::remove(folder.Base() / "cmd.zip");
        if (std::system(("cd '" + folder.Base().string() + "' && zip -qr cmd.zip folder").c_str()) != 0)
            state.SkipWithError("zip failed");
    }
    state.counters["bytes"] = folder.ZipCommand().bytes;
}

void BM_TarGzTernCompression(benchmark::State& state)
{
    const MixedFolder& folder = Folder();
    const fs::path out = folder.Base() / "ours.tar.gz";
    double best = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        TernCompression tar(out.wstring());
        if (!tar.OpenForWrite())
            state.SkipWithError("not opened");
        for (const fs::path& file : folder.Files()) {
            std::ifstream in(file.string(), std::ios::binary);
            // AddEntry takes bytes, not a path, so each file is read whole, and that reading is
            // part of the measured time. The braces keep this from being parsed as a function
            // declaration.
            const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (!tar.AddEntry(folder.EntryName(file), data.data(), data.size()))
                state.SkipWithError("entry not added");
        }
        if (!tar.Close())
            state.SkipWithError("tar.gz not written");
        const double s = Seconds(start);
        best = best == 0 ? s : std::min(best, s);
    }
    Report(state, best, out, folder.TarCommand());
}

void BM_TarGzCommand(benchmark::State& state)
{
    const MixedFolder& folder = Folder();
    for (auto _ : state) {
        // Nothing is removed first: tar's c mode writes the archive anew over the old one.
        if (std::system(("cd '" + folder.Base().string() + "' && tar czf cmd.tar.gz folder").c_str()) != 0)
            state.SkipWithError("tar failed");
    }
    state.counters["bytes"] = folder.TarCommand().bytes;
}

// Three iterations match the three runs in RunCommand, so the ratios compare a best of three with
// a best of three.
BENCHMARK(BM_ZipOvZip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TarGzTernCompression)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TarGzCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace archivebench
