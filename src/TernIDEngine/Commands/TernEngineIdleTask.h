// The idle task that runs the engine's queued jobs on the main thread.
#pragma once
#include "app/Session.h"
#include "core/HostIds.h"

#include <cstdint>
#include <string>

class TernEngineIdleTask : public host::CPMUnknown<host::IIdleTask> {
public:
    using CPMUnknown::CPMUnknown;
    // Runs the oldest queued job, never re-entered from a job it runs.
    uint32_t RunTask(uint32_t flags) override;
    std::string TaskName() const override { return "Engine idle task"; }

private:
    bool mBusy = false;
};
