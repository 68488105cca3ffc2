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
    }
    mWake.notify_all();
}

void MainLoop::Install(IIdleTask* task, uint32_t delayMs)
{
    Uninstall(task);
    mTasks.push_back({task, Now() + delayMs, false, mFlags});
}

void MainLoop::Uninstall(IIdleTask* task)
{
    std::erase_if(mTasks, [task](const Task& t) { return t.task == task; });
}

bool MainLoop::IsInstalled(IIdleTask* task) const
{
    return std::any_of(mTasks.begin(), mTasks.end(), [task](const Task& t) { return t.task == task; });
}

bool MainLoop::RunOnce()
{
    AssertMainThread();
    bool ran = false;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        work.swap(mPosted);
        if (!mPostedOneByOne.empty()) {
            work.push_back(std::move(mPostedOneByOne.front()));
            mPostedOneByOne.pop_front();
        }
    }
    for (auto& w : work) {
        w();
        ran = true;
    }
    if (ChangeManager::DeliverLazyNotifications() > 0) ran = true;
    uint64_t now = Now();
    // Tasks may install or uninstall tasks while they run: go by a copy.
    std::vector<IIdleTask*> due;
    for (const Task& t : mTasks)
        if (t.onFlagChange ? t.flagsSeen != mFlags : t.due <= now) due.push_back(t.task);
    for (IIdleTask* task : due) {
        auto it = std::find_if(mTasks.begin(), mTasks.end(), [task](const Task& t) { return t.task == task; });
        if (it == mTasks.end()) continue;
        uint32_t next = task->RunTask(mFlags);
        ran = true;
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
    return ran;
}

int MainLoop::RunUntilIdle(int maxCycles)
{
    int cycles = 0;
    while (cycles < maxCycles && RunOnce()) ++cycles;
    return cycles;
}

void MainLoop::Run(std::chrono::milliseconds duration)
{
    auto start = std::chrono::steady_clock::now();
    auto end = duration == std::chrono::milliseconds::max() ? std::chrono::steady_clock::time_point::max()
                                                            : start + duration;
    mStop = false;
    while (!mStop && std::chrono::steady_clock::now() < end) {
        RunOnce();
        // Sleep until posted work arrives, a short tick passes, or the end.
        std::unique_lock<std::mutex> lock(mMutex);
        auto wake = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        mWake.wait_until(lock, wake,
                         [this] { return !mPosted.empty() || !mPostedOneByOne.empty() || mStop.load(); });
    }
}

void MainLoop::Stop()
{
    mStop = true;
    mWake.notify_all();
}

} // namespace host
