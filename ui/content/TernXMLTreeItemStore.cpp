/*
 * Hands out and takes back raw slots for tree items, building and destroying the items in place.
 * TakeSlot prefers the free list, then goes on filling the slabs, and adds a slab only when
 * neither has a slot left. Slabs may move within their vector, but the slot arrays stay where they
 * are, so item addresses hold.
 */
#include "TernXMLTreeItemStore.h"

#include "TernXMLTreeViewItem.h"

#include <cstdint>
#include <new>

// An item's storage first, so that the item's address is the slot's.
struct TernXMLTreeItemStore::Slot {
    alignas(TernXMLTreeViewItem) unsigned char item[sizeof(TernXMLTreeViewItem)];
    Slot* nextFree = nullptr;
    bool live = false;
};

struct TernXMLTreeItemStore::Slab {
    std::unique_ptr<Slot[]> slots;
    size_t count = 0;
};

TernXMLTreeItemStore::TernXMLTreeItemStore() = default;

TernXMLTreeItemStore::~TernXMLTreeItemStore() = default;

TernXMLTreeViewItem* TernXMLTreeItemStore::Make(xercesc::DOMElement* element, ContentView& view)
{
    Slot* slot = TakeSlot();
    try {
        return ::new (static_cast<void*>(slot->item)) TernXMLTreeViewItem(element, view);
    } catch (...) {
        // A throwing constructor leaves no item, so the slot goes back before the exception
        // travels on.
        GiveBack(slot);
        throw;
    }
}

void TernXMLTreeItemStore::Destroy(TernXMLTreeViewItem* item)
{
    if (!item)
        return;
    // The item was made at its slot's start.
    Slot* slot = reinterpret_cast<Slot*>(reinterpret_cast<unsigned char*>(item));
    // The slot stays marked as taken while the destructor runs, so nothing made meanwhile can be
    // placed in it.
    item->~TernXMLTreeViewItem();
    GiveBack(slot);
}

bool TernXMLTreeItemStore::IsLive(const TernXMLTreeViewItem* item) const
{
    const Slot* slot = item ? SlotOf(item) : nullptr;
    return slot && slot->live;
}

TernXMLTreeItemStore::Slot* TernXMLTreeItemStore::TakeSlot()
{
    Slot* slot = mFree;
    if (slot) {
        mFree = slot->nextFree;
    } else {
        if (mUnused == 0) { // every slot was taken since the store was last empty
            // Slab sizes run 64, 128, 256 and so on, so the number of slabs grows only with the
            // logarithm of the items.
            const size_t count = mSlabs.empty() ? kFirstSlab : 2 * mSlabs.back().count;
            mSlabs.push_back(Slab{std::make_unique<Slot[]>(count), count});
            mSlab = mSlabs.size() - 1;
            mNext = 0;
            mUnused = count;
        } else if (mNext == mSlabs[mSlab].count) {
            // Wraps round to the first slab. If 10 of 64 slots were used when the store became
            // empty, filling goes on with slots 10 to 63 and then 0 to 9.
            mSlab = (mSlab + 1) % mSlabs.size();
            mNext = 0;
        }
        slot = &mSlabs[mSlab].slots[mNext++];
        --mUnused;
    }
    slot->live = true;
    slot->nextFree = nullptr;
    ++mLive;
    return slot;
}

void TernXMLTreeItemStore::GiveBack(Slot* slot)
{
    slot->live = false;
    if (--mLive == 0) { // every slot is free: filled in order again, on from the last one taken
        // The free list is dropped because its slots are counted in mUnused again; keeping both
        // would hand out a slot twice.
        mFree = nullptr;
        mUnused = 0;
        for (const Slab& slab : mSlabs)
            mUnused += slab.count;
        return;
    }
    slot->nextFree = mFree;
    mFree = slot;
}

TernXMLTreeItemStore::Slot* TernXMLTreeItemStore::SlotOf(const void* item) const
{
    const auto at = reinterpret_cast<uintptr_t>(item);
    for (const Slab& slab : mSlabs) {
        const auto begin = reinterpret_cast<uintptr_t>(slab.slots.get());
        if (at < begin || at >= begin + slab.count * sizeof(Slot))
            continue;
        const uintptr_t offset = at - begin;
        // An address inside a slot but not at its start is no item of this store.
        return offset % sizeof(Slot) == 0 ? &slab.slots[offset / sizeof(Slot)] : nullptr;
    }
    return nullptr;
}
