// One bounded download of a formula image into a file, on a thread of its own: plain
// http through JUCE's web stream. The caller polls IsDone on its thread and reads the
// result once it is; Cancel (or the destructor) stops the transfer and waits for the
// thread. A body longer than the limit stops the transfer as an error. The target file
// is written as received; what becomes of it is the caller's.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace juce {
class WebInputStream;
}

class TernFormulaDownload {
public:
    struct Result {
        int statusCode = 0; // 0 when no answer came
        bool error = false; // no connection, a broken or cancelled transfer, too long a body
        int64_t bytes = 0;
    };

    // Starts at once. `timeoutMs` bounds the connection and each wait for data.
    TernFormulaDownload(std::string address, std::filesystem::path target, int64_t maxBytes, int timeoutMs);
    ~TernFormulaDownload();
    TernFormulaDownload(const TernFormulaDownload&) = delete;
    TernFormulaDownload& operator=(const TernFormulaDownload&) = delete;

    bool IsDone() const { return mDone.load(); }
    // Stops the transfer (it then reports an error) and waits for the thread.
    void Cancel();
    // Valid once IsDone.
    Result GetResult() const;

private:
    void Run();

    const std::string mAddress;
    const std::filesystem::path mTarget;
    const int64_t mMaxBytes;
    const int mTimeoutMs;
    std::atomic<bool> mDone{false};
    std::atomic<bool> mCancelled{false};
    mutable std::mutex mMutex; // the stream pointer and the result
    juce::WebInputStream* mStream = nullptr;
    Result mResult;
    std::thread mThread;
};
