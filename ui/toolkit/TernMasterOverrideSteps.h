// What follows the host's "override all master items" action, which TernDesk's action
// component hands to the host first: each room's step is given the action's pages (the
// autotag room copies the master pages' regions onto them). A room lists its step with
// TERN_REGISTER_MASTER_OVERRIDE_STEP. Main thread only.
#pragma once
#include "TernStaticList.h"

namespace host {
class UIDList;
}

using TernMasterOverrideStep = void (*)(const host::UIDList& pages);
using TernMasterOverrideStepList = TernStaticList<TernMasterOverrideStep>;

// Runs every listed step on `pages`.
void TernRunMasterOverrideSteps(const host::UIDList& pages);

#define TERN_REGISTER_MASTER_OVERRIDE_STEP(step)                                                        \
    static TernMasterOverrideStepList::Entry TERN_STATIC_LIST_CONCAT(gTernMasterOverrideStep_,          \
                                                                     __COUNTER__)(step)
