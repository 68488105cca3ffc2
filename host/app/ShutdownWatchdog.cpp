#include "app/ShutdownWatchdog.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

namespace host {

ShutdownWatchdog::ShutdownWatchdog(std::chrono::milliseconds grace, std::function<void()> onRequest)
    : mGrace(grace), mOnRequest(std::move(onRequest))
{
    sem_init(&mRequested, 0, 0);
    sem_init(&mFinished, 0, 0);
    mThread = std::thread([this] { Watch(); });
}

ShutdownWatchdog::~ShutdownWatchdog()
{
    sem_post(&mFinished);
    sem_post(&mRequested); // wakes a thread still waiting for a request
    mThread.join();
    sem_destroy(&mRequested);
    sem_destroy(&mFinished);
}

void ShutdownWatchdog::Request()
{
    if (!mRequestedOnce.exchange(true))
        sem_post(&mRequested);
}

void ShutdownWatchdog::EndCallbacks()
{
    std::lock_guard lock(mCallback);
    mCallbacksEnded = true;
}

void ShutdownWatchdog::Watch()
{
    while (sem_wait(&mRequested) != 0 && errno == EINTR) {
    }
    if (!mRequestedOnce.load())
        return; // destroyed without a request
    {
        std::lock_guard lock(mCallback);
        if (mOnRequest && !mCallbacksEnded)
            mOnRequest();
    }
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    const auto grace = std::chrono::duration_cast<std::chrono::nanoseconds>(mGrace).count();
    deadline.tv_sec += static_cast<time_t>(grace / 1000000000);
    deadline.tv_nsec += static_cast<long>(grace % 1000000000);
    if (deadline.tv_nsec >= 1000000000) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000;
    }
    int waited = 0;
    while ((waited = sem_timedwait(&mFinished, &deadline)) != 0 && errno == EINTR) {
    }
    if (waited == 0)
        return; // the shut-down ended in time
    const std::string line = "ternhost: shut-down did not end within " + std::to_string(mGrace.count()) +
                             " ms of the stop request; ending the process\n";
    std::fflush(nullptr);
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    // The process ends at once, as _exit would, without the sanitizers' exit checks: the
    // threads left running are what this deliberately abandons.
    ::syscall(SYS_exit_group, kExitStatus);
}

} // namespace host
