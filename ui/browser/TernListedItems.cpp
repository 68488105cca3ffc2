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
    return true;
}

bool TernListedItems::Remove(int32_t id)
{
    const auto it = mIndex.find(id);
    if (it == mIndex.end())
        return false;
    TernItem* item = mSlots[it->second];
    mSlots[it->second] = nullptr;
    mIndex.erase(it);
    item->Release();
    return true;
}

void TernListedItems::Clear()
{
    std::vector<TernItem*> slots;
    slots.swap(mSlots);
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
    mSlots.erase(std::remove(mSlots.begin(), mSlots.end(), nullptr), mSlots.end());
    Reindex();
}

void TernListedItems::Sort(const TernItemSorter& sorter)
{
    Compact();
    std::stable_sort(mSlots.begin(), mSlots.end(), [&sorter](TernItem* a, TernItem* b) { return sorter.Compare(a, b); });
    Reindex();
}

void TernListedItems::Reindex()
{
    for (size_t i = 0; i < mSlots.size(); ++i)
        mIndex[mSlots[i]->GetId()] = i;
}
