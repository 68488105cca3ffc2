// The main loop: posted work and idle tasks, on a clock tests can drive.
#pragma once

#include "core/ObjectModel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace host {

// Idle tasks run on the main thread; RunTask returns the delay before the next run.
class IIdleTask : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IIDLETASK;
    static constexpr uint32_t kEndOfTime = 0xFFFFFFFF;     // do not run again (uninstalls)
    static constexpr uint32_t kOnFlagChange = 0xFFFFFFFE;  // when the idle flags change
    static constexpr uint32_t kNextEventCycle = 0xFFFFFFFD; // in the next idle cycle
    virtual uint32_t RunTask(uint32_t flags) = 0;
    virtual std::string TaskName() const = 0;
    // Installs the task to run after `delayMs`; uninstalls it.
    void InstallTask(uint32_t delayMs);
    void UninstallTask();
};



// Milliseconds of a clock that tests can drive.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() const = 0;
};

class ManualClock : public Clock {
public:
    uint64_t NowMs() const override { return mNow; }
    void Advance(uint64_t ms) { mNow += ms; }

private:
    uint64_t mNow = 0;
};

// What drives a loop's cycles from a message loop (ternhost: JUCE's). The loop tells it
// when posted work waits and when the next idle task falls due; the waker then calls
// RunOnce on the main thread, also from inside nested (modal) loops.
class LoopWaker {
public:
    static constexpr uint64_t kNever = UINT64_MAX;
    virtual ~LoopWaker() = default;
    // From any thread, possibly with the loop's lock held: work waits; run a cycle soon.
    virtual void WakeForWork() = 0;
    // Main thread: the next idle task is due in `delayMs` (0: now); kNever: none is installed.
    virtual void WakeForTasks(uint64_t delayMs) = 0;
};

class MainLoop {
public:
    explicit MainLoop(const Clock* clock = nullptr);
    // From any thread: work to run on the main thread. Work posted with `onePerCycle`
    // runs one item per cycle, in order; other work all at once.
    void Post(std::function<void()> work, bool onePerCycle = false);
    void Install(IIdleTask* task, uint32_t delayMs);
    void Uninstall(IIdleTask* task);
    bool IsInstalled(IIdleTask* task) const;
    void SetIdleFlags(uint32_t flags);
    // Milliseconds until the next idle task is due: 0 when one is due now (or waits for
    // flags that changed), LoopWaker::kNever when none is installed.
    uint64_t NextDueIn() const;
    // Main thread: installs the waker that drives this loop (null: none; the caller then
    // drives it with RunOnce/Run). The waker is told at once about waiting work and tasks.
    void SetWaker(LoopWaker* waker);

    // One cycle: posted work, lazy notifications, due idle tasks. Returns whether anything ran.
    // It may run nested, from a modal loop that work or a task runs: posted work still runs
    // in the order it was posted, and a task that is running can be called again (tasks
    // guard their own re-entry).
    bool RunOnce();
    // Cycles until nothing more is due now (bounded).
    int RunUntilIdle(int maxCycles = 1000);
    // Runs until Stop() or the duration ends (real time).
    void Run(std::chrono::milliseconds duration = std::chrono::milliseconds::max());
    void Stop();
    // Drops posted work that has not run (before the libraries whose code it holds close).
    void DropPosted();
    bool StopRequested() const { return mStop; }
    // The loop's clock, in milliseconds (the one idle tasks are due by).
    uint64_t NowMs() const { return Now(); }

private:
    struct Task {
        IIdleTask* task;
        uint64_t due;
        bool onFlagChange;
        uint32_t flagsSeen;
    };
    uint64_t Now() const;
    bool TakePosted(std::function<void()>& work, bool oneByOne);
    void TellWaker();
    const Clock* mClock;
    std::vector<Task> mTasks;
    uint32_t mFlags = 0;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mPosted;
    LoopWaker* mWaker = nullptr; // guarded by mMutex
    std::deque<std::function<void()>> mPostedOneByOne;
    std::atomic<bool> mStop{false};
};

} // namespace host
