/*
 * Runs work in cycles on the main thread: queued functions first, then lazy notifications, then
 * the idle tasks that are due. The two queues and the waker pointer are guarded by mMutex, whereas
 * the task list and the idle flags have no lock and belong to the main thread. Cycles come from
 * Run, RunUntilIdle or a waker that calls RunOnce. Whatever changes the tasks or flags ends in
 * TellWaker, so that the waker's idea of the next due time stays current.
 */
#include "app/MainLoop.h"
#include "app/Session.h"

#include <algorithm>
#include <thread>

namespace host {

// ---- Idle tasks

void IIdleTask::InstallTask(uint32_t delayMs)
{
    if (Session* s = Session::Get()) s->Loop().Install(this, delayMs);
}

void IIdleTask::UninstallTask()
{
    if (Session* s = Session::Get()) s->Loop().Uninstall(this);
}


// ---- Main loop

MainLoop::MainLoop(const Clock* clock) : mClock(clock) {}

uint64_t MainLoop::Now() const
{
    if (mClock) return mClock->NowMs();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void MainLoop::Post(std::function<void()> work, bool onePerCycle)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (onePerCycle)
            mPostedOneByOne.push_back(std::move(work));
        else
            mPosted.push_back(std::move(work));
        // Calling under the lock keeps SetWaker from replacing the waker between the test and the
        // call. The waker must not call back into Post from here, as the mutex is not recursive.
        if (mWaker) mWaker->WakeForWork();
    }
    mWake.notify_all();
}

void MainLoop::Install(IIdleTask* task, uint32_t delayMs)
{
    // Removing the old entry first keeps one entry per task, so installing again restarts the
    // delay. At 1000 with a delay of 250 the task is due at 1250.
    std::erase_if(mTasks, [task](const Task& t) { return t.task == task; });
    mTasks.push_back({task, Now() + delayMs, false, mFlags});
    TellWaker();
}

void MainLoop::Uninstall(IIdleTask* task)
{
    std::erase_if(mTasks, [task](const Task& t) { return t.task == task; });
    TellWaker();
}

void MainLoop::SetIdleFlags(uint32_t flags)
{
    // Waiting tasks compare values, not events: flags that go from 1 to 2 and back to 1 between
    // cycles wake nobody.
    mFlags = flags;
    TellWaker();
}

uint64_t MainLoop::NextDueIn() const
{
    uint64_t now = Now();
    uint64_t next = LoopWaker::kNever;
    for (const Task& t : mTasks) {
        if (t.onFlagChange) {
            if (t.flagsSeen != mFlags) return 0;
            continue;
        }
        // The test for overdue tasks comes before the unsigned subtraction, which would otherwise
        // wrap. At 1000, tasks due at 1040 and 1250 give 40.
        next = std::min(next, t.due <= now ? 0 : t.due - now);
    }
    return next;
}

void MainLoop::SetWaker(LoopWaker* waker)
{
    bool work = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWaker = waker;
        // Work already queued is noted under the lock; anything posted afterwards finds the new
        // waker by itself.
        work = !mPosted.empty() || !mPostedOneByOne.empty();
    }
    if (waker && work) waker->WakeForWork();
    TellWaker();
}

void MainLoop::TellWaker()
{
    LoopWaker* waker = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        waker = mWaker;
    }
    // The waker is only set and cleared on the main thread, where this runs.
    if (waker) waker->WakeForTasks(NextDueIn());
}

bool MainLoop::TakePosted(std::function<void()>& work, bool oneByOne)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto& queue = oneByOne ? mPostedOneByOne : mPosted;
    if (queue.empty()) return false;
    work = std::move(queue.front());
    queue.pop_front();
    return true;
}

bool MainLoop::IsInstalled(IIdleTask* task) const
{
    return std::any_of(mTasks.begin(), mTasks.end(), [task](const Task& t) { return t.task == task; });
}

bool MainLoop::RunOnce()
{
    AssertMainThread();
    bool ran = false;
    // Work is taken one item at a time, so that a nested cycle (a modal loop that a work
    // item runs) goes on with the next item in order. Work posted during the cycle runs in
    // a later one.
    size_t count = 0;
    {
        // The count fixes this cycle's share: with three items queued, a fourth posted by the
        // first one waits.
        std::lock_guard<std::mutex> lock(mMutex);
        count = mPosted.size();
    }
    std::function<void()> w;
    for (; count > 0 && TakePosted(w, false); --count) {
        w();
        // Releases what the item captured before the next one is taken.
        w = nullptr;
        ran = true;
    }
    if (TakePosted(w, true)) {
        w();
        w = nullptr;
        ran = true;
    }
    if (ChangeManager::DeliverLazyNotifications() > 0) ran = true;
    // Read after the posted work, so tasks that fell due meanwhile are included. New due times
    // also count from here: a task returning 100 at 1000 is due at 1100, however long it ran.
    uint64_t now = Now();
    // Tasks may install or uninstall tasks while they run: go by a copy.
    std::vector<IIdleTask*> due;
    for (const Task& t : mTasks)
        if (t.onFlagChange ? t.flagsSeen != mFlags : t.due <= now) due.push_back(t.task);
    for (IIdleTask* task : due) {
        // An earlier task may have uninstalled this one, so the copied pointer is only compared
        // until its entry is found.
        auto it = std::find_if(mTasks.begin(), mTasks.end(), [task](const Task& t) { return t.task == task; });
        if (it == mTasks.end()) continue;
        uint32_t next = task->RunTask(mFlags);
        ran = true;
        // RunTask may have changed the vector, so the old iterator cannot be used. If the task
        // reinstalled itself, its return value replaces that entry.
        it = std::find_if(mTasks.begin(), mTasks.end(), [task](const Task& t) { return t.task == task; });
        if (it == mTasks.end()) continue;
        if (next == IIdleTask::kEndOfTime) {
            mTasks.erase(it);
        } else if (next == IIdleTask::kOnFlagChange) {
            *it = {task, now, true, mFlags};
        } else if (next == IIdleTask::kNextEventCycle) {
            *it = {task, now, false, mFlags};
        } else {
            *it = {task, now + next, false, mFlags};
        }
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mWaker && (!mPosted.empty() || !mPostedOneByOne.empty())) mWaker->WakeForWork();
    }
    TellWaker();
    return ran;
}

int MainLoop::RunUntilIdle(int maxCycles)
{
    // The final cycle that ran nothing is not counted. A task that keeps returning kNextEventCycle
    // uses up maxCycles.
    int cycles = 0;
    while (cycles < maxCycles && RunOnce()) ++cycles;
    return cycles;
}

void MainLoop::Run(std::chrono::milliseconds duration)
{
    auto start = std::chrono::steady_clock::now();
    // Adding the maximum duration to the start time would overflow.
    auto end = duration == std::chrono::milliseconds::max() ? std::chrono::steady_clock::time_point::max()
                                                            : start + duration;
    // A Stop made before Run is forgotten here.
    mStop = false;
    while (!mStop && std::chrono::steady_clock::now() < end) {
        RunOnce();
        // Sleep until posted work arrives, a short tick passes, or the end.
        std::unique_lock<std::mutex> lock(mMutex);
        // Installing a task does not signal mWake, so this tick bounds how late a due task is
        // noticed.
        auto wake = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        mWake.wait_until(lock, wake,
                         [this] { return !mPosted.empty() || !mPostedOneByOne.empty() || mStop.load(); });
    }
}

void MainLoop::DropPosted()
{
    // Declared outside the locked block, so the functions are destroyed after the lock is released
    // and their destructors may post.
    std::deque<std::function<void()>> posted, oneByOne;
    {
        std::lock_guard lock(mMutex);
        posted.swap(mPosted);
        oneByOne.swap(mPostedOneByOne);
    }
}

void MainLoop::Stop()
{
    mStop = true;
    mWake.notify_all();
}

} // namespace host
