/*
 * Counts repeats of one text under a mutex and passes the pending count to Log, which writes the
 * line and restarts both count and interval.
 */
#include "TernRepeatedError.h"

#include "TernLog/TernLog.h"

void TernRepeatedError::Report(const std::wstring& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto now = std::chrono::steady_clock::now();
    if (text != mText) {
        // Logs the old text's pending count before mText is overwritten, or it would be lost.
        if (mUnlogged > 0) Log(mText, mUnlogged, now);
        mText = text;
        mUnlogged = 1;
        Log(mText, 1, now);
        return;
    }
    ++mUnlogged;
    // With a 1000 ms interval, repeats 300, 600 and 1100 ms after a line give one line, "3 times
    // in the last 1.1 s".
    if (now - mLastLine >= mInterval) Log(mText, mUnlogged, now);
}

void TernRepeatedError::Flush()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mUnlogged > 0) Log(mText, mUnlogged, std::chrono::steady_clock::now());
}

// Runs with mMutex already held by the caller.
void TernRepeatedError::Log(const std::wstring& text, long long count, std::chrono::steady_clock::time_point now)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(now - mLastLine).count() / 1000.0;
    if (count <= 1)
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << text;
    else
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
            << text << L" (" << count << L" times in the last " << seconds << L" s)";
    mLastLine = now;
    mUnlogged = 0;
}
