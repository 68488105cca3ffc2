#include "TernEngineIdleTask.h"

#include "OvUTF8Conv.h"
#include "OvLxTextUpdateManager.h"
#include "TernClientConfig.h"
#include "TernDPlaceProcessor.h"
#include "TernEngineJobs.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"

namespace engineidle {

// Runs one step of the idle run; an exception is logged and the run goes on.
template <typename Step>
void RunGuarded(const wchar_t* what, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << what << L": " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << what << L": unknown exception";
    }
}

// The configuration's engine mode, read now; false when it cannot be read.
bool EngineModeNow()
{
    try {
        return TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Client configuration: " << Utf8ToWide(e.what());
        return false;
    }
}

} // namespace engineidle

uint32_t TernEngineIdleTask::RunTask(uint32_t flags)
{
    if (flags & 0x1E) return kOnFlagChange;
    if (mBusy) return kNextEventCycle; // re-entered from a running job
    mBusy = true;
    engineidle::RunGuarded(L"Tagged-text update", [] { OvLxTextUpdateManager::Instance().Tick(); });
    engineidle::RunGuarded(L"Pending placements", [] { TernDPlaceProcessor::Instance().ProcessPending(); });
    TernEngineCommangManager& queue = TernEngineCommangManager::Instance();
    if (!queue.IsEmpty()) TernRunQueuedJob(queue, engineidle::EngineModeNow());
    mBusy = false;
    return kNextEventCycle;
}

TERN_REGISTER_IMPLEMENTATION(TernEngineIdleTask, host::IIdleTask, tern::kTernEngineIdleTaskImpl);
