// The items of a list in display order, each held with one reference, with a hash index
// by id beside the order. An id is held at most once. Removal is O(1): the item's slot
// empties and the order closes up at the next Compact, so that a batch of removals costs
// one pass over the slots from the first emptied one, which reads the ids kept beside the
// slots, not the items. Slots (with the emptied ones) stay where they are until then, and
// so do the positions the caller derived from them. Not thread-safe.
#pragma once

#include "TernItemSorter.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TernItem;

class TernListedItems {
public:
    TernListedItems() = default;
    ~TernListedItems();
    TernListedItems(const TernListedItems&) = delete;
    TernListedItems& operator=(const TernListedItems&) = delete;

    // Retains and appends; false (nothing retained) when the id is held.
    [[nodiscard]] bool Add(TernItem* item);
    // Releases the item of that id; false when none is held.
    [[nodiscard]] bool Remove(int32_t id);
    // Releases every item.
    void Clear();
    bool Contains(int32_t id) const { return mIndex.count(id) != 0; }
    // The held item of that id, or null.
    TernItem* Find(int32_t id) const;
    // Items held.
    size_t Size() const { return mIndex.size(); }

    // Slots in order, emptied ones (null) included until Compact.
    size_t SlotCount() const { return mSlots.size(); }
    TernItem* Slot(size_t index) const { return index < mSlots.size() ? mSlots[index] : nullptr; }
    bool HasHoles() const { return mSlots.size() != mIndex.size(); }
    // The slot of the id (before or after Compact), -1 when not held.
    int SlotOf(int32_t id) const;

    // Closes up the emptied slots.
    void Compact();
    // The items in order, closed up.
    const std::vector<TernItem*>& Ordered()
    {
        Compact();
        return mSlots;
    }
    // Closes up and sorts; items that compare equal keep their order.
    void Sort(const TernItemSorter& sorter);

private:
    // Gives the slots from `first` on their positions in the index.
    void Reindex(size_t first);

    std::vector<TernItem*> mSlots;
    std::vector<int32_t> mIds; // the id of each slot's item (kept for emptied ones)
    std::unordered_map<int32_t, size_t> mIndex; // id -> slot
    size_t mFirstHole = 0; // no emptied slot before this one
};
