// An error that may repeat in a tight loop, logged at most once per interval with
// the number of times it happened.
#pragma once
#include <chrono>
#include <mutex>
#include <string>

class TernRepeatedError {
public:
    explicit TernRepeatedError(std::chrono::milliseconds interval) : mInterval(interval) {}

    // Counts one occurrence of `text`. Logs it (as an error) when it is new, or when
    // the interval since its last line passed, with the number of occurrences since
    // that line: "text (N times in the last S s)". A different text is logged at once.
    void Report(const std::wstring& text);
    // Logs the occurrences counted since the last line, if any.
    void Flush();

private:
    void Log(const std::wstring& text, long long count, std::chrono::steady_clock::time_point now);

    const std::chrono::milliseconds mInterval;
    std::mutex mMutex;
    std::wstring mText;
    long long mUnlogged = 0;
    std::chrono::steady_clock::time_point mLastLine;
};
