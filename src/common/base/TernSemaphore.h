// A counting semaphore: Post adds one to the count, Wait takes one and blocks while the
// count is 0. Safe from any thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TernSemaphore {
public:
    TernSemaphore() = default;
    TernSemaphore(const TernSemaphore&) = delete;
    TernSemaphore& operator=(const TernSemaphore&) = delete;

    void Post();
    // Blocks without a time limit until the count is above 0, then takes one.
    void Wait();
    // Like Wait, but gives up once `microseconds` have passed on the monotonic clock
    // (a change of the wall clock does not move the deadline). True when it took one.
    [[nodiscard]] bool TimedWait(int64_t microseconds);

private:
    std::mutex mMutex;
    std::condition_variable mCond;
    int mCount = 0;
};
