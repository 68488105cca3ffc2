#include "TernSemaphore.h"

#include <chrono>

void TernSemaphore::Post()
{
    // Notified under the lock: the waiter may destroy the semaphore as soon as it
    // sees the count.
    std::lock_guard<std::mutex> lock(mMutex);
    ++mCount;
    mCond.notify_one();
}

void TernSemaphore::Wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mCond.wait(lock, [this] { return mCount > 0; });
    --mCount;
}

bool TernSemaphore::TimedWait(int64_t microseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds < 0 ? 0 : microseconds);
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mCond.wait_until(lock, deadline, [this] { return mCount > 0; })) return false;
    --mCount;
    return true;
}
