// What a room starts and stops with TernDesk's session: the shell's start-up runs every
// step's start in normal mode (after the selection observer is attached, before the local
// service starts), by rising rank; its shut-down runs every step's stop (whatever the
// mode), by falling rank. A room lists its step with TERN_REGISTER_SESSION_STEP. Main
// thread only.
#pragma once
#include "TernStaticList.h"

#include <cstdint>

struct TernSessionStep {
    int32_t rank;
    void (*start)(); // null: nothing
    void (*stop)();  // null: nothing
};

using TernSessionStepList = TernStaticList<TernSessionStep>;

void TernStartSessionSteps();
void TernStopSessionSteps();

// Lists a session step of rank `rank` with its start and stop.
#define TERN_REGISTER_SESSION_STEP(rank, start, stop)                                                   \
    static TernSessionStepList::Entry TERN_STATIC_LIST_CONCAT(gTernSessionStep_, __COUNTER__)(          \
        TernSessionStep{rank, start, stop})
