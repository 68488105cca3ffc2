/*
 * Keeps three structures in step: slots and ids run in parallel by position, and the index maps
 * each held id to its slot. A removal empties the slot and drops the index entry but leaves the
 * id, so differing sizes of slots and index mean holes. Compact and Sort then move entries and
 * rewrite the index.
 */
#include "TernListedItems.h"

#include "TernItem.h"

#include <algorithm>

TernListedItems::~TernListedItems() { Clear(); }

bool TernListedItems::Add(TernItem* item)
{
    if (!item || !mIndex.emplace(item->GetId(), mSlots.size()).second)
        return false;
    item->Retain();
    mSlots.push_back(item);
    mIds.push_back(item->GetId());
    return true;
}

bool TernListedItems::Remove(int32_t id)
{
    const auto it = mIndex.find(id);
    if (it == mIndex.end())
        return false;
    const size_t slot = it->second;
    // Must run before the index entry is erased: HasHoles would then be true and a stale
    // mFirstHole could win.
    mFirstHole = HasHoles() ? std::min(mFirstHole, slot) : slot;
    TernItem* item = mSlots[slot];
    mSlots[slot] = nullptr;
    mIndex.erase(it);
    item->Release();
    return true;
}

void TernListedItems::Clear()
{
    std::vector<TernItem*> slots;
    slots.swap(mSlots);
    mIds.clear();
    mIndex.clear();
    for (TernItem* item : slots)
        if (item)
            item->Release();
}

TernItem* TernListedItems::Find(int32_t id) const
{
    const auto it = mIndex.find(id);
    return it == mIndex.end() ? nullptr : mSlots[it->second];
}

int TernListedItems::SlotOf(int32_t id) const
{
    const auto it = mIndex.find(id);
    return it == mIndex.end() ? -1 : static_cast<int>(it->second);
}

void TernListedItems::Compact()
{
    if (!HasHoles())
        return;
    // With slots A, null, C, null, E and mFirstHole 1, C moves to 1, E to 2, and three slots
    // remain.
    size_t kept = mFirstHole;
    for (size_t i = mFirstHole; i < mSlots.size(); ++i)
        if (mSlots[i]) {
            mSlots[kept] = mSlots[i];
            mIds[kept] = mIds[i];
            ++kept;
        }
    mSlots.resize(kept);
    mIds.resize(kept);
    Reindex(mFirstHole);
}

void TernListedItems::Sort(const TernItemSorter& sorter)
{
    Compact();
    sorter.Sort(mSlots);
    for (size_t i = 0; i < mSlots.size(); ++i)
        mIds[i] = mSlots[i]->GetId();
    Reindex(0);
}

void TernListedItems::Reindex(size_t first)
{
    // Needs a compacted list: the id of an emptied slot has no index entry to dereference.
    for (size_t i = first; i < mIds.size(); ++i)
        mIndex.find(mIds[i])->second = i;
}
