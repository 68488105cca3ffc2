/*
 * Keeps waiting components in a set until RunAll calls them, with one mutex guarding both the set
 * and the done flag.
 */
#include "OvPostInitManager.h"

#include "OvPostInit.h"

OvPostInitManager& OvPostInitManager::GetInstance()
{
    static OvPostInitManager instance;
    return instance;
}

bool OvPostInitManager::Register(OvPostInit* component)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mDone)
        return false;
    mComponents.insert(component);
    return true;
}

void OvPostInitManager::Unregister(OvPostInit* component)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mComponents.erase(component);
}

void OvPostInitManager::RunAll()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    for (OvPostInit* component : mComponents)
        component->PostInit();
    // Set under the same lock as the loop, so a Register on another thread is either run by the
    // loop or refused, never lost.
    mDone = true;
}

bool OvPostInitManager::IsDone() const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mDone;
}

void OvPostInitManager::Reset()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mComponents.clear();
    mDone = false;
}
