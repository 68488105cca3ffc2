/*
 * Copies a command's lazy notification data for delivery and advances the state of the stored
 * entry that all copies share through their index.
 */
#include "TernIDCommandDataLazy.h"

#include "ITernIDCommandsDataManager.h"
#include "core/InterfacePtr.h"

host::LazyNotificationData* TernIDCommandDataLazy::Clone(bool undoing) const
{
    host::InterfacePtr<ITernIDCommandsDataManager> store(mDocument);
    if (!store)
        return nullptr;
    // State 0 is tested first, so the first copy gives 1 whatever undoing says; a missing entry
    // still yields a copy.
    if (TernIDCommandData* entry = store->Get(mIndex))
        entry->state = entry->state == 0 ? 1 : (undoing ? 2 : 3);
    return new TernIDCommandDataLazy(mIndex, mDocument);
}
