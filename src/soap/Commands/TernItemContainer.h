// Views that show items, and the broadcast of server-side changes to them. Main (UI)
// thread only.
#pragma once
#include "TernItem.h"

#include <cstddef>
#include <vector>

class TernItemContainer {
public:
    // Registers the container; the destructor unregisters it.
    TernItemContainer();
    virtual ~TernItemContainer();
    TernItemContainer(const TernItemContainer&) = delete;
    TernItemContainer& operator=(const TernItemContainer&) = delete;

    virtual void ItemsModified(const std::vector<TernItem*>& items) = 0;
    virtual void ItemsAdded(const std::vector<TernItem*>& items) = 0;
    virtual void ItemsDeleted(const std::vector<TernItem*>& items) = 0;

    // Deliver the list to every container registered when the broadcast starts and
    // still registered when its turn comes, in registration order.
    static void BroadcastAdded(const std::vector<TernItem*>& items);
    static void BroadcastDeleted(const std::vector<TernItem*>& items);
    static void BroadcastModified(const std::vector<TernItem*>& items);
    static size_t GetRegisteredCount();
};
