/*
 * Defers a component's PostInit through the manager, or runs it at once when registration is
 * refused.
 */
#include "OvPostInit.h"

#include "OvPostInitManager.h"

OvPostInit::~OvPostInit() { StopWaitingForStartup(); }

void OvPostInit::PostInitAfterStartup()
{
    mWaiting = OvPostInitManager::GetInstance().Register(this);
    if (!mWaiting)
        PostInit();
}

void OvPostInit::StopWaitingForStartup()
{
    // The flag stays true after PostInit has run, so the manager still forgets the pointer.
    if (mWaiting)
        OvPostInitManager::GetInstance().Unregister(this);
    mWaiting = false;
}
