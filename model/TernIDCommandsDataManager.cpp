/*
 * Keeps command data under a running index: Add takes ownership and returns the index, which Get
 * later turns back into a pointer.
 */
#include "TernIDCommandsDataManager.h"

#include "TernImplementationFactory.h"

TERN_REGISTER_IMPLEMENTATION(TernIDCommandsDataManager, ITernIDCommandsDataManager,
                             tern::kTernIDCommandsDataManagerImpl);

int32_t TernIDCommandsDataManager::Add(std::unique_ptr<TernIDCommandData> data)
{
    // Counting before storing makes the first index 1.
    ++mLastIndex;
    mEntries[mLastIndex] = std::move(data);
    return mLastIndex;
}

TernIDCommandData* TernIDCommandsDataManager::Get(int32_t index) const
{
    auto found = mEntries.find(index);
    return found == mEntries.end() ? nullptr : found->second.get();
}
