// The memory of one content view's tree items: slabs of item slots, each twice the one
// before, filled in order, a freed slot reused first. A tree's items lie side by side in the
// order they were made, and deleting them gives nothing back to malloc. Once no item is
// left, filling in order goes on after the last slot taken and round to the first (a new
// slab only when every slot was taken since), so that the next tree reuses the slabs
// without its items taking the places of the last tree's at once (a pointer kept from that
// tree does not read as its new root). The slabs stay until the store goes. The store tells
// whether a pointer is one of its live items without reading through it (a walk over the
// slabs, a few for any tree). All its items must be gone before it is. Main thread only.
#pragma once

#include <xercesc/dom/DOMElement.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class ContentView;
class TernXMLTreeViewItem;

class TernXMLTreeItemStore {
public:
    static constexpr size_t kFirstSlab = 64; // slots

    TernXMLTreeItemStore();
    ~TernXMLTreeItemStore();
    TernXMLTreeItemStore(const TernXMLTreeItemStore&) = delete;
    TernXMLTreeItemStore& operator=(const TernXMLTreeItemStore&) = delete;

    // A new item for `element` of `view` in a free slot.
    TernXMLTreeViewItem* Make(xercesc::DOMElement* element, ContentView& view);
    // Deletes a live item made by this store and frees its slot.
    void Destroy(TernXMLTreeViewItem* item);
    // Whether `item` points at a live item of this store (null: false).
    bool IsLive(const TernXMLTreeViewItem* item) const;
    size_t GetLiveCount() const { return mLive; }

private:
    struct Slot;
    struct Slab;

    // A free slot, marked live; a new slab is made when there is none.
    Slot* TakeSlot();
    // Frees a live slot.
    void GiveBack(Slot* slot);
    // The slot starting at `item`, or null when it is in no slab of this store.
    Slot* SlotOf(const void* item) const;

    std::vector<Slab> mSlabs;
    Slot* mFree = nullptr; // freed slots, the last freed first
    size_t mSlab = 0;      // the slab and slot where filling in order goes on
    size_t mNext = 0;
    size_t mUnused = 0; // slots not taken since the store was last empty
    size_t mLive = 0;
};
