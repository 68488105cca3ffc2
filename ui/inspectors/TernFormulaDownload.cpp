/*
 * Fetches one address into a file on a thread that the constructor starts and Cancel or the
 * destructor joins. The mutex guards the result and the pointer through which Cancel reaches the
 * running stream.
 */
#include "TernFormulaDownload.h"

#include <juce_core/juce_core.h>

#include <fstream>
#include <vector>

TernFormulaDownload::TernFormulaDownload(std::string address, std::filesystem::path target, int64_t maxBytes,
                                         int timeoutMs)
    : mAddress(std::move(address)), mTarget(std::move(target)), mMaxBytes(maxBytes), mTimeoutMs(timeoutMs)
{
    mThread = std::thread([this] { Run(); });
}

TernFormulaDownload::~TernFormulaDownload() { Cancel(); }

void TernFormulaDownload::Cancel()
{
    {
        // Run clears mStream under this same lock before its local stream is destroyed, so the
        // pointer stays valid during cancel. The join waits outside the lock, because Run needs
        // the mutex to finish.
        std::lock_guard<std::mutex> lock(mMutex);
        mCancelled = true;
        if (mStream)
            mStream->cancel();
    }
    if (mThread.joinable())
        mThread.join();
}

TernFormulaDownload::Result TernFormulaDownload::GetResult() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mResult;
}

void TernFormulaDownload::Run()
{
    Result result;
    // As written: a parsed URL would decode the query and encode it again its own way.
    juce::WebInputStream stream(juce::URL::createWithoutParsing(juce::String::fromUTF8(mAddress.c_str())), false);
    stream.withConnectionTimeout(mTimeoutMs);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStream = mCancelled ? nullptr : &stream;
    }
    bool connected = false;
    if (!mCancelled)
        connected = stream.connect(nullptr);
    // The status is handed on as received; error tells only whether the transfer itself worked.
    result.statusCode = connected ? stream.getStatusCode() : 0;
    result.error = !connected;
    if (connected) {
        std::ofstream out(mTarget, std::ios::binary | std::ios::trunc);
        result.error = !out;
        std::vector<char> buffer(0x8000);
        const int64_t expected = stream.getTotalLength();
        while (!result.error && !mCancelled && !stream.isExhausted() && !stream.isError()) {
            const int read = stream.read(buffer.data(), static_cast<int>(buffer.size()));
            if (read < 0)
                break;
            if (read == 0) {
                // A wait for data that timed out leaves the stream neither exhausted nor
                // in error: that ends the transfer.
                if (!stream.isExhausted())
                    result.error = true;
                break;
            }
            result.bytes += read;
            // Checked before writing, so the file never exceeds the limit. With a limit of 100000,
            // the fourth full read of 32768 would make 131072: it is discarded and 98304 bytes
            // remain.
            if (result.bytes > mMaxBytes) {
                result.error = true;
                break;
            }
            if (!out.write(buffer.data(), read))
                result.error = true;
            // A negative length means unknown, and then only the stream's end finishes the loop.
            if (expected >= 0 && result.bytes >= expected)
                break;
        }
        if (mCancelled || stream.isError() || (expected >= 0 && result.bytes < expected))
            result.error = true;
        // Closing flushes the buffer, so a failed write may show only now.
        out.close();
        if (!out)
            result.error = true;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStream = nullptr;
        mResult = result;
    }
    // Set last, once the result is stored.
    mDone = true;
}
