// Crash reports: a fatal signal writes the raw stack and the memory map into the
// report folder; the next start turns them into a readable report.
#pragma once
#include <filesystem>
#include <vector>

// Installs the handler of the fatal signals (once per process); reports go to `folder`.
void TernInstallCrashHandler(const std::filesystem::path& folder);

// Turns every "<name>.dump" with its "<name>.maps" in `folder` into "<name>.txt" with
// function names, files and lines, and removes the raw files. Returns the reports.
std::vector<std::filesystem::path> TernSymboliseCrashReports(const std::filesystem::path& folder);
