// A room's work in TernDesk's idle round: the shell's idle task makes one of each listed
// step when it is made, keeps them as long as it lives and runs them in its round (after
// the link error, before the check-in message). A room lists a step's factory with
// TERN_REGISTER_IDLE_STEP. Main thread only.
#pragma once
#include "TernStaticList.h"

#include <memory>
#include <vector>

class TernIdleStep {
public:
    virtual ~TernIdleStep() = default;
    virtual void Run() = 0;
};

using TernIdleStepFactory = std::unique_ptr<TernIdleStep> (*)();
using TernIdleStepList = TernStaticList<TernIdleStepFactory>;

// One step of each listed factory.
std::vector<std::unique_ptr<TernIdleStep>> TernMakeIdleSteps();

#define TERN_REGISTER_IDLE_STEP(factory)                                                                 \
    static TernIdleStepList::Entry TERN_STATIC_LIST_CONCAT(gTernIdleStep_, __COUNTER__)(factory)
