// Crash reports: a fatal signal writes the raw stack and the memory map into the
// report folder; the next start turns them into a readable report.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

// The handler writes at most this many frames; reading stops there too.
constexpr size_t kTernCrashMaxFrames = 128;
// The most of a memory map file that is read.
constexpr size_t kTernCrashMaxMapsBytes = 4 << 20;
// How long one addr2line run may take before it is killed.
constexpr std::chrono::seconds kTernAddr2lineTimeout{30};

// Installs the handler of the fatal signals (once per process); reports go to `folder`.
void TernInstallCrashHandler(const std::filesystem::path& folder);

// Turns every "<name>.dump" with its "<name>.maps" in `folder` into "<name>.txt"
// (owner-only) with function names, files and lines, and removes the raw files.
// Reads only regular files, never through a link or waiting on a FIFO: a dump
// that is none is left alone, a maps file that is none counts as empty, a
// module that exists as something else stays unnamed. Reads at most
// kTernCrashMaxFrames frames and kTernCrashMaxMapsBytes of the maps file, and
// runs addr2line (found on PATH) once per module with all its addresses. A run
// over `timeout` is killed and its frames stay unnamed. When *stop turns true
// the running addr2line is killed within about 100 ms and the call returns,
// leaving the unfinished dump for the next start. Returns the reports written.
std::vector<std::filesystem::path> TernSymboliseCrashReports(
    const std::filesystem::path& folder, const std::atomic<bool>* stop = nullptr,
    std::chrono::milliseconds timeout = kTernAddr2lineTimeout);

// Symbolises the reports of a folder on a thread of its own, so that nothing of
// it delays or blocks a start; onReport is called on that thread for each report.
class TernCrashReportSymboliser {
public:
    TernCrashReportSymboliser(std::filesystem::path folder,
                              std::function<void(const std::filesystem::path&)> onReport);
    // Stops as Stop does.
    ~TernCrashReportSymboliser();
    TernCrashReportSymboliser(const TernCrashReportSymboliser&) = delete;
    TernCrashReportSymboliser& operator=(const TernCrashReportSymboliser&) = delete;

    // Kills a running addr2line and joins the thread, which notices the request
    // within about 100 ms.
    void Stop();

private:
    std::atomic<bool> mStop{false};
    std::thread mThread;
};
