// A crash leaves a report that names the crashing function once symbolised.
#include "TempHome.h"
#include "TernCrashReports.h"
#include "TernSignalStack.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

// Not instrumented: the undefined-behaviour checks would stop the write before the signal.
extern "C" __attribute__((noinline, no_sanitize("undefined"))) void TernCrashProbeFunction(volatile int* p)
{
    *p = 1; // deliberate: writes through a null pointer
}

namespace {
volatile bool gEndRecursion = false;
}

// Recurses until the stack overflows.
extern "C" __attribute__((noinline, no_sanitize("undefined", "address"))) int TernCrashProbeRecursion(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (gEndRecursion) return frame[0];
    return TernCrashProbeRecursion(depth + 1) + frame[0];
}

namespace {

// Runs `crash` in a forked child with the crash handler installed, expects the child to
// die of SIGSEGV and returns the text of the one report the next start makes of it.
std::string CrashReportOf(const std::filesystem::path& folder, const std::function<void()>& crash)
{
    pid_t child = fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        TernInstallCrashHandler(folder);
        crash();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "status " << status;

    auto reports = TernSymboliseCrashReports(folder);
    EXPECT_EQ(reports.size(), 1u);
    if (reports.empty())
        return {};
    std::ifstream in(reports[0]);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

TEST(CrashReports, DeliberateCrashIsReportedWithItsFunction)
{
    terntest::TempHome home;
    std::filesystem::path folder = home.Path().string();
    const std::string text = CrashReportOf(folder, [] { TernCrashProbeFunction(nullptr); });
    EXPECT_NE(text.find("TernCrashProbeFunction"), std::string::npos) << text;
    // The raw files are gone: the next start does not report the crash again.
    EXPECT_TRUE(TernSymboliseCrashReports(folder).empty());
}

// A thread started the plug-ins' way that overflows its stack still leaves a report.
TEST(CrashReports, StackOverflowOnAWorkerThreadIsReported)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer cannot start threads in a child forked from a threaded process";
#endif
    terntest::TempHome home;
    std::filesystem::path folder = home.Path().string();
    const std::string text = CrashReportOf(folder, [] {
        std::thread worker = TernStartThread([] { static_cast<void>(TernCrashProbeRecursion(0)); });
        worker.join();
    });
    EXPECT_NE(text.find("TernCrashProbeRecursion"), std::string::npos) << text;
}

// Damaged leftovers of a crash never stop the next start.
TEST(CrashReports, DamagedFilesAreSkipped)
{
    terntest::TempHome home;
    std::filesystem::path folder = home.Path().string();
    std::ofstream(folder / "1.dump") << "not a stack";
    std::ofstream(folder / "1.maps") << "zz-yy r-xp nothex 00:00 0 /usr/lib/x\n55-\n";
    EXPECT_NO_THROW(TernSymboliseCrashReports(folder));
}

namespace {

// A stand-in addr2line first on PATH: logs "<address count> <module>" per call,
// answers two lines per address, and while <folder>/BLOCK exists waits (at
// most 30 s) for <folder>/RELEASE.
class StubAddr2line {
public:
    explicit StubAddr2line(const std::filesystem::path& folder) : mFolder(folder)
    {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "addr2line") << "#!/bin/sh\n"
                                               "echo \"$(($# - 4)) $4\" >> '" << (folder / "CALLS").string() << "'\n"
                                               "if [ -e '" << (folder / "BLOCK").string() << "' ]; then\n"
                                               "  i=0; while [ ! -e '" << (folder / "RELEASE").string()
                                            << "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                               "fi\n"
                                               "shift 4; for a in \"$@\"; do echo \"fn_$a\"; echo \"f.c:1\"; done\n";
        std::filesystem::permissions(folder / "addr2line", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        mOldPath = path ? path : "";
        setenv("PATH", (folder.string() + ":" + mOldPath).c_str(), 1);
    }
    ~StubAddr2line()
    {
        setenv("PATH", mOldPath.c_str(), 1);
        std::ofstream(mFolder / "RELEASE") << "";
    }
    std::vector<std::string> Calls() const
    {
        std::ifstream in(mFolder / "CALLS");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path mFolder;
    std::string mOldPath;
};

// A dump of `frames` return addresses alternating over the given modules' ranges.
void PlantDump(const std::filesystem::path& folder, size_t frames, int modules)
{
    std::ofstream maps(folder / "crash-1-2.maps");
    for (int m = 0; m < modules; ++m)
        maps << std::hex << 0x400000 * (m + 1) << '-' << 0x400000 * (m + 1) + 0x100000
             << " r-xp 00000000 00:00 0 /opt/fake/lib" << m << ".so\n";
    std::ofstream dump(folder / "crash-1-2.dump", std::ios::binary);
    for (size_t i = 0; i < frames; ++i) {
        uintptr_t address = 0x400000 * (i % modules + 1) + 0x1000 + i;
        dump.write(reinterpret_cast<const char*>(&address), sizeof address);
    }
}

} // namespace

// A huge dump costs one addr2line per module with at most the frames the
// handler writes, and the report is for the user only.
TEST(CrashReports, OneAddr2linePerModuleWithAtMost128Frames)
{
    terntest::TempHome home;
    const std::filesystem::path folder = home.Path().string();
    StubAddr2line stub(folder / "bin");
    PlantDump(folder, 20000, 2);
    auto reports = TernSymboliseCrashReports(folder);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(stub.Calls(), (std::vector<std::string>{"64 /opt/fake/lib0.so", "64 /opt/fake/lib1.so"}));
    std::ifstream in(reports[0]);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("#127 "), std::string::npos);
    EXPECT_EQ(text.find("#128 "), std::string::npos);
    EXPECT_NE(text.find("#1 0x801001 fn_0x1000 at f.c:1 (/opt/fake/lib1.so)"), std::string::npos) << text;
    EXPECT_EQ(std::filesystem::status(reports[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A report that cannot be written keeps its dump for the next start.
TEST(CrashReports, UnwritableReportKeepsTheDump)
{
    terntest::TempHome home;
    const std::filesystem::path folder = home.Path().string();
    StubAddr2line stub(folder / "bin");
    PlantDump(folder, 4, 1);
    std::filesystem::create_directory(folder / "crash-1-2.txt"); // the report's name is taken
    EXPECT_TRUE(TernSymboliseCrashReports(folder).empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "crash-1-2.dump"));
    EXPECT_TRUE(std::filesystem::exists(folder / "crash-1-2.maps"));
}

// A hanging addr2line is killed at the time-out (frames stay unnamed) or at a
// stop request (the dump stays for the next start).
TEST(CrashReports, HangingAddr2lineIsKilled)
{
    for (bool stopRequested : {false, true}) {
        SCOPED_TRACE(stopRequested);
        terntest::TempHome home;
        const std::filesystem::path folder = home.Path().string();
        StubAddr2line stub(folder / "bin");
        std::ofstream(folder / "bin" / "BLOCK") << "";
        PlantDump(folder, 10, 1);
        std::atomic<bool> stop{false};
        std::thread stopper;
        if (stopRequested)
            stopper = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                stop = true;
            });
        auto reports = TernSymboliseCrashReports(folder, &stop, stopRequested ? std::chrono::seconds(30)
                                                                             : std::chrono::milliseconds(300));
        if (stopper.joinable()) stopper.join();
        EXPECT_FALSE(std::filesystem::exists(folder / "bin" / "RELEASE"));
        EXPECT_EQ(stub.Calls().size(), 1u);
        EXPECT_EQ(reports.size(), stopRequested ? 0u : 1u);
        EXPECT_EQ(std::filesystem::exists(folder / "crash-1-2.dump"), stopRequested);
    }
}

// A FIFO planted as a dump, as its maps file or as a module the maps file names
// never holds the reading (nor shut-down, which waits for it): a dump that is no
// file is left alone, the others give a report without the FIFO's names.
TEST(CrashReports, PlantedFifosAreSkipped)
{
    enum class Fifo { kDump, kMaps, kModule };
    for (Fifo where : {Fifo::kDump, Fifo::kMaps, Fifo::kModule}) {
        SCOPED_TRACE(static_cast<int>(where));
        terntest::TempHome home;
        const std::filesystem::path folder = home.Path().string();
        StubAddr2line stub(folder / "bin");
        PlantDump(folder, 4, 1);
        const std::filesystem::path module = folder / "module.so";
        std::ofstream(folder / "crash-1-2.maps") << "400000-500000 r-xp 00000000 00:00 0 " << module.string() << "\n";
        const std::filesystem::path fifo = where == Fifo::kDump   ? folder / "crash-1-2.dump"
                                           : where == Fifo::kMaps ? folder / "crash-1-2.maps"
                                                                  : module;
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

        // In a child with an alarm: a read that waits for a writer ends the child.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(60);
            _exit(static_cast<int>(TernSymboliseCrashReports(folder).size()));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the reading hung on the FIFO";
        EXPECT_EQ(WEXITSTATUS(status), where == Fifo::kDump ? 0 : 1);
        EXPECT_TRUE(std::filesystem::exists(folder / "crash-1-2.dump") == (where == Fifo::kDump));
        EXPECT_TRUE(stub.Calls().empty()); // no addr2line for a module that is no file, nor without maps
    }
}
