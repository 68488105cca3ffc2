/*
 * Keeps nested recorders as a chain through mPrevious, the newest on top, and numbers bars
 * separately for each recorder.
 */
#include "ui/ProgressRecorder.h"

namespace host {

namespace {
ProgressRecorder* gInstalled = nullptr;
} // namespace

ProgressRecorder::ProgressRecorder() : mPrevious(gInstalled) { gInstalled = this; }
ProgressRecorder::~ProgressRecorder() { gInstalled = mPrevious; }

ProgressRecorder* ProgressRecorder::Installed() { return gInstalled; }

void ProgressRecorder::Add(int32_t bar, const std::string& before, const std::string& after)
{
    // A known bar keeps its number: bars 7, 9, 7 give #1, #2, #1.
    auto [it, added] = mNumbers.try_emplace(bar, static_cast<int32_t>(mNumbers.size()) + 1);
    mLines.push_back(before + "#" + std::to_string(it->second) + after);
}

} // namespace host
