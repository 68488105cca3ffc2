// Bounds the shut-down that a stop signal asks for. The watchdog's thread waits for
// Request (safe in a signal handler: it only posts a semaphore), runs the request
// callback on its own thread (which may only hand work to the main thread, e.g. end its
// modal loops) unless EndCallbacks came first, then gives the shut-down the grace period. When the watchdog has not
// been destroyed by then (the main thread busy, a modal loop that does not end), it
// writes a line to standard error, flushes the standard streams and ends the process
// with kExitStatus. Made and destroyed on the main thread; destroying it disarms it.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class ShutdownWatchdog {
public:
    static constexpr int kExitStatus = 3;

    ShutdownWatchdog(std::chrono::milliseconds grace, std::function<void()> onRequest);
    ~ShutdownWatchdog();
    ShutdownWatchdog(const ShutdownWatchdog&) = delete;
    ShutdownWatchdog& operator=(const ShutdownWatchdog&) = delete;

    // Async-signal-safe; later requests change nothing.
    void Request();

    // From its return on, the request callback neither runs nor is running: call it before
    // tearing down what the callback hands work to. The grace period still holds.
    void EndCallbacks();

private:
    void Watch();

    std::chrono::milliseconds mGrace;
    std::function<void()> mOnRequest;
    sem_t mRequested;
    sem_t mFinished;
    std::atomic<bool> mRequestedOnce{false};
    std::mutex mCallback;        // held while the callback runs
    bool mCallbacksEnded = false; // guarded by mCallback
    std::thread mThread;
};

} // namespace host
