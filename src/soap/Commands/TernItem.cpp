/*
 * Builds client items from server records, counts their references and finds living ones again by
 * id and kind. SOBase::GetItem is the way in: it looks in the cache, refreshes a hit unless told
 * not to, and otherwise has the kind switch make an item and adds it. The map stores bare
 * pointers, so a lookup raises the count and a release lowers it under the same cache lock. The
 * busy flag has its own mutex and plays no part in an item's lifetime.
 */
#include "TernItem.h"
#include "TernItemKinds.h"

// ---------------------------------------------------------------- TernItem

TernItem::~TernItem() { TernCacheItems::Instance().Remove(this); }

void TernItem::Retain() { mRefCount.fetch_add(1); }

void TernItem::Release()
{
    // The cache lock is free again when the delete runs. It has to be, because the destructor
    // calls Remove, which takes the same non-recursive mutex.
    if (TernCacheItems::Instance().DropReference(this))
        delete this;
}

void TernItem::Update(const SOBase&) {}

bool TernItem::TryLock()
{
    std::lock_guard<std::mutex> lock(mBusyMutex);
    if (mBusy)
        return false;
    mBusy = true;
    return true;
}

void TernItem::Unlock()
{
    // The flag is cleared without checking who set it, so only a caller whose TryLock returned
    // true may call this.
    std::lock_guard<std::mutex> lock(mBusyMutex);
    mBusy = false;
}

TernItem* TernItem::AsPage() { return GetKind() == kObjPage ? this : nullptr; }

void TernItem::SetAuxData(ovs__array* list)
{
    mAuxData.reset();
    if (list)
        mAuxData.reset(static_cast<ovs__array*>(list->Clone(nullptr)));
}

void TernItem::SetChannels(ovs__array* list)
{
    mChannels.clear();
    if (!list)
        return;
    for (int i = 0; i < list->__size; ++i) {
        ovs__array* item = list->GetArrayAt(static_cast<size_t>(i));
        if (!item)
            continue;
        SDChannel channel(item);
        mChannels.try_emplace(channel.GetChannelId(), channel.GetChannelId(), channel.GetChannelName(),
                              channel.GetFlag());
    }
}

bool TernItem::HasItemClass(int32_t kind)
{
    // Keep in step with the switch in MakeItem: GetItem asks here first, so a kind added only
    // there gets no item from a record.
    switch (kind) {
    case kObjPublication:
    case kObjInstanceGroup:
    case kObjInstancePub:
    case kObjObjFunc:
    case kObjPage:
    case kObjEi:
    case kObjDocument:
    case kObjLibrary:
    case kObjAd:
    case kObjTask:
    case kObjUser:
    case kObjDepartment:
    case kObjBinary:
    case kObjSketch:
        return true;
    default:
        return false;
    }
}

namespace {

template <class Item>
TernItem* Make(const SOBase* record)
{
    return record ? new Item(*record) : new Item();
}

TernItem* MakeItem(int32_t kind, const SOBase* record)
{
    switch (kind) {
    case kObjPublication: return Make<TernItemPublication>(record);
    case kObjInstanceGroup: return Make<TernItemInstanceGroup>(record);
    case kObjInstancePub: return Make<TernItemPubInstance>(record);
    case kObjObjFunc: return Make<TernItemObjFunc>(record);
    case kObjPage: return Make<TernItemPage>(record);
    case kObjEi: return Make<TernItemEi>(record);
    case kObjDocument: return Make<TernItemDocument>(record);
    case kObjLibrary: return Make<TernItemLibrary>(record);
    case kObjAd: return Make<TernItemPublicity>(record);
    case kObjTask: return Make<TernItemTask>(record);
    case kObjUser: return Make<TernItemUser>(record);
    case kObjDepartment: return Make<TernItemDepartment>(record);
    case kObjBinary: return Make<TernItemBinary>(record);
    case kObjSketch: return Make<TernItemSketch>(record);
    default: return nullptr;
    }
}

} // namespace

TernItemRef TernItem::Create(int32_t kind, const SOBase& record) { return TernItemRef(MakeItem(kind, &record)); }

std::wstring TernItem::GetKindName(int32_t kind)
{
    // Never cached; a record-less document item has no preview to delete.
    std::unique_ptr<TernItem> item(MakeItem(kind, nullptr));
    return item ? item->GetKindName() : std::wstring();
}

void TernItem::RetainAll(const std::vector<TernItem*>& items)
{
    // An item listed twice gains two references and ReleaseAll drops two, so both calls need the
    // same list. Entries must not be null.
    for (TernItem* item : items)
        item->Retain();
}

void TernItem::ReleaseAll(const std::vector<TernItem*>& items)
{
    for (TernItem* item : items)
        item->Release();
}

// ---------------------------------------------------------------- TernCacheItems

TernCacheItems& TernCacheItems::Instance()
{
    // Never destroyed: items released by other singletons at exit still find it.
    static std::once_flag once;
    static TernCacheItems* instance = nullptr;
    std::call_once(once, [] { instance = new TernCacheItems(); });
    return *instance;
}

TernItem* TernCacheItems::FindByKey(int64_t key)
{
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mItems.find(key);
    if (it == mItems.end())
        return nullptr;
    it->second->mRefCount.fetch_add(1);
    return it->second;
}

void TernCacheItems::Add(TernItem* item)
{
    if (!item)
        return;
    std::lock_guard<std::mutex> lock(mLock);
    // A second item with the same key takes over the entry. The replaced one lives on until its
    // own last release, and the pointer checks in Remove and DropReference keep it from erasing
    // its successor's entry.
    mItems[item->GetKey()] = item;
}

void TernCacheItems::Remove(TernItem* item)
{
    if (!item)
        return;
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mItems.find(item->GetKey());
    if (it != mItems.end() && it->second == item)
        mItems.erase(it);
}

size_t TernCacheItems::GetCount()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mItems.size();
}

bool TernCacheItems::DropReference(TernItem* item)
{
    std::lock_guard<std::mutex> lock(mLock);
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference,
    // while 2 leaves one holder.
    if (item->mRefCount.fetch_sub(1) != 1)
        return false;
    auto it = mItems.find(item->GetKey());
    if (it != mItems.end() && it->second == item)
        mItems.erase(it);
    return true;
}

// ---------------------------------------------------------------- factory

TernItem* SOBase::GetItem(bool noRefresh) const
{
    const int32_t kind = GetObjectType();
    if (!TernItem::HasItemClass(kind))
        return nullptr;
    TernCacheItems& cache = TernCacheItems::Instance();
    if (TernItem* item = cache.Find(GetObjectId(), kind)) {
        // With noRefresh a cached item keeps its values and the record serves only to identify it.
        if (!noRefresh)
            item->Update(*this);
        return item;
    }
    TernItemRef item = TernItem::Create(kind, *this);
    if (!item)
        return nullptr;
    cache.Add(item.Get());
    // The map counts no reference, so the item still has its initial count of 1. Returning Get()
    // instead would let the holder's destructor release that one and delete the item.
    return item.Detach(); // the caller's reference
}
