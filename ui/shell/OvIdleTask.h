// TernDesk's idle task on the main thread: each run saves open documents every few
// minutes, reports a link error, runs the rooms' idle steps (TernIdleStep.h: the tag tasks), offers to merge
// a document checked in by somebody else, runs at most one queued order, offers the local
// login when one was requested, and tells the user when the server disconnected them.
// An add-in of the session (IID_IOVIDLETASK); installed by the start-up service.
#pragma once
#include "TernIdleStep.h"
#include "app/MainLoop.h"
#include "core/HostIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OvIdleTask : public host::CPMUnknown<host::IIdleTask> {
public:
    // The time of the last automatic save starts at the loop clock's now; the rooms' idle
    // steps are made with the task and live as long as it.
    explicit OvIdleTask(host::HostObject* boss);
    ~OvIdleTask() override;

    // kOnFlagChange when any of the flags 0x02-0x10 is set (nothing done); otherwise one
    // round, then kNextEventCycle. A run nested in a modal loop of a running round returns
    // kNextEventCycle at once. The busy flag is cleared on every exit, exceptions included.
    uint32_t RunTask(uint32_t flags) override;
    std::string TaskName() const override { return "0x186200kOvIdleTaskKey"; }

    // Saves every open document with changes once the login's refresh interval (whole
    // minutes; 0: never) has passed since the last automatic save.
    void AutoSaveOpenDocuments();

    bool IsBusy() const { return mBusy; }
    // The idle step of type T made with the task; null when none is.
    template <class T>
    T* GetStep() const
    {
        for (const std::unique_ptr<TernIdleStep>& step : mSteps)
            if (T* found = dynamic_cast<T*>(step.get()))
                return found;
        return nullptr;
    }

private:
    void ReportLinkError();
    void HandleCheckinMessage();
    void HandleKillUserMessage();

    bool mBusy = false;
    uint64_t mLastSaveMs = 0; // on the session loop's clock
    std::vector<std::unique_ptr<TernIdleStep>> mSteps;
};
