/*
 * Each idle pass ticks the text updates, then hands the job queue over.
 */
#include "TernEngineIdleTask.h"

#include "TernEngineJobs.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "OvLxTextUpdateManager.h"

uint32_t TernEngineIdleTask::RunTask(uint32_t flags)
{
    // 0x1E is 2 + 4 + 8 + 16, so one of those bits skips the pass, while bit 0 alone does not.
    if (flags & 0x1E) return kOnFlagChange;
    if (mBusy) return kNextEventCycle; // re-entered from a running job
    mBusy = true;
    OvLxTextUpdateManager::Instance().Tick();
    TernRunQueuedJob(TernEngineCommangManager::Instance());
    mBusy = false;
    return kNextEventCycle;
}

TERN_REGISTER_IMPLEMENTATION(TernEngineIdleTask, host::IIdleTask, tern::kTernEngineIdleTaskImpl);
