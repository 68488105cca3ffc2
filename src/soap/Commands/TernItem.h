// Client objects of server objects: one reference-counted TernItem per server
// object, found again through the process-wide item cache.
//
// Counting: an item starts with a count of 1, owned by whoever made it. Every
// function that returns a TernItem* "with one reference for the caller" hands that
// reference over: the caller releases it, or adopts it into a TernItemRef. Where the
// interface does not fix a raw pointer, such functions return the TernItemRef.
#pragma once
#include "SoapData.h"

#include <atomic>
#include <cassert>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TernItemRef;

class TernItem {
public:
    class Channel {
    public:
        Channel(int32_t id, const std::wstring& name, bool flag) : mId(id), mName(name), mFlag(flag) {}
        virtual ~Channel() = default;
        int32_t GetId() const { return mId; }
        const std::wstring& GetName() const { return mName; }
        bool GetFlag() const { return mFlag; }

    private:
        int32_t mId;
        std::wstring mName;
        bool mFlag;
    };

    class PageStageInfo {
    public:
        PageStageInfo(int32_t first, int32_t second) : mFirst(first), mSecond(second) {}
        virtual ~PageStageInfo() = default;
        int32_t GetFirst() const { return mFirst; }
        int32_t GetSecond() const { return mSecond; }

    private:
        int32_t mFirst;
        int32_t mSecond;
    };

    virtual ~TernItem();
    TernItem(const TernItem&) = delete;
    TernItem& operator=(const TernItem&) = delete;

    virtual std::wstring GetName() const { return mName; }
    virtual std::wstring GetSecondaryText() const { return mSecondaryText; }
    virtual std::wstring GetKindName() const { return std::wstring(); }
    virtual int32_t GetId() const { return mId; }
    virtual int32_t GetKind() const { return mKind; }
    // The parent with one reference added for the caller, or null. The caller
    // releases it (or adopts it: TernItemRef(item->GetParent())).
    virtual TernItem* GetParent() const { return nullptr; }
    virtual void Retain();
    // The last release takes the item out of the cache and deletes it.
    virtual void Release();
    // Refreshes the values from a newer record of the same object.
    virtual void Update(const SOBase& record);
    virtual int32_t GetCEId() const { return 0; }
    virtual std::string GetTypeKey() const = 0;

    // id x 100 + kind, in 64 bits so that large ids neither overflow nor collide.
    static int64_t MakeKey(int32_t id, int32_t kind) { return static_cast<int64_t>(id) * 100 + kind; }
    // Fixed when the item is made: the cache finds and removes it by this key.
    int64_t GetKey() const { return mKey; }
    const std::map<int32_t, Channel>& GetChannels() const { return mChannels; }
    ovs__array* GetAuxData() const { return mAuxData.get(); }
    int32_t GetRefCount() const { return mRefCount.load(); }

    // Busy flag shared with the thumbnail downloader thread.
    [[nodiscard]] bool TryLock();
    void Unlock();

    TernItem* AsPage();

    // The kind text of a record-less item of that kind; empty for kinds without one.
    static std::wstring GetKindName(int32_t kind);
    // True for the object type codes that have an item class.
    static bool HasItemClass(int32_t kind);
    // A new item of the kind from its record, not cached; the holder owns its one
    // reference. Empty for kinds without a class.
    static TernItemRef Create(int32_t kind, const SOBase& record);
    static void RetainAll(const std::vector<TernItem*>& items);
    static void ReleaseAll(const std::vector<TernItem*>& items);

protected:
    TernItem() = default;

    // The object's id and kind; set once, by the kind's constructor.
    void SetIdentity(int32_t id, int32_t kind)
    {
        mId = id;
        mKind = kind;
        mKey = MakeKey(id, kind);
    }
    // Whether a record names this item's object (Update refreshes from no other).
    bool IsSameObject(const SOBase& record, int32_t kind) const
    {
        return record.GetObjectType() == kind && record.GetObjectId() == mId;
    }

    // The aux-data list becomes a free-standing copy of `list`, or none.
    void SetAuxData(ovs__array* list);
    // Rebuilt from a list of SDChannel records; the first record of an id wins.
    void SetChannels(ovs__array* list);

    std::wstring mName;
    std::wstring mSecondaryText;
    int32_t mId = 0;
    int32_t mKind = 0;

private:
    int64_t mKey = 0;
    friend class TernCacheItems;
    std::unique_ptr<ovs__array> mAuxData;
    std::map<int32_t, Channel> mChannels;
    std::atomic<int32_t> mRefCount{1};
    bool mBusy = false;
    std::mutex mBusyMutex;
};

// The one reference a holder owns of an item (parent items, tests, views). Made
// from a raw pointer it adopts the reference that pointer carries; Keep shares an
// item the caller does not own by adding a reference. Moving transfers the
// reference; copying is not allowed.
class TernItemRef {
public:
    TernItemRef() = default;
    // Adopts the reference the caller owns.
    explicit TernItemRef(TernItem* item) : mItem(item) {}
    // Adds a reference of the holder's own to an item the caller does not own.
    [[nodiscard]] static TernItemRef Keep(TernItem* item)
    {
        if (item)
            item->Retain();
        return TernItemRef(item);
    }
    ~TernItemRef() { Reset(); }
    TernItemRef(const TernItemRef&) = delete;
    TernItemRef& operator=(const TernItemRef&) = delete;
    TernItemRef(TernItemRef&& other) noexcept : mItem(other.mItem) { other.mItem = nullptr; }
    TernItemRef& operator=(TernItemRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            mItem = other.mItem;
            other.mItem = nullptr;
        }
        return *this;
    }
    // Adopts `item`'s reference and releases the one held before.
    void Reset(TernItem* item = nullptr)
    {
        TernItem* old = mItem;
        mItem = item;
        if (old)
            old->Release();
    }
    // Hands the held reference to the caller, who releases it; the holder is empty.
    [[nodiscard]] TernItem* Detach()
    {
        TernItem* item = mItem;
        mItem = nullptr;
        return item;
    }
    // The item without a reference for the caller.
    TernItem* Get() const { return mItem; }
    TernItem* operator->() const { return mItem; }
    explicit operator bool() const { return mItem != nullptr; }

private:
    TernItem* mItem = nullptr;
};

namespace tern {

// LLVM-style kind tests of items: `T` is an item class naming its object kind in
// T::kKind (TernItemKinds.h). isa is false for null; cast requires isa; dyn_cast
// answers null where isa is false.
template <class T>
bool isa(const TernItem* item)
{
    return item && item->GetKind() == T::kKind;
}

template <class T>
T* cast(TernItem* item)
{
    assert(isa<T>(item));
    return static_cast<T*>(item);
}

template <class T>
const T* cast(const TernItem* item)
{
    assert(isa<T>(item));
    return static_cast<const T*>(item);
}

template <class T>
T* dyn_cast(TernItem* item)
{
    return isa<T>(item) ? static_cast<T*>(item) : nullptr;
}

template <class T>
const T* dyn_cast(const TernItem* item)
{
    return isa<T>(item) ? static_cast<const T*>(item) : nullptr;
}

} // namespace tern

// Process-wide lookup of the living items by key. The map holds no reference;
// the last Release removes an item under the same lock that FindByKey takes, so a
// lookup from another thread never revives an item that is being deleted.
class TernCacheItems {
public:
    static TernCacheItems& Instance();
    virtual ~TernCacheItems() = default;

    // The cached item with one reference added for the caller (who releases it, or
    // adopts it into a TernItemRef), or null.
    TernItem* FindByKey(int64_t key);
    TernItem* Find(int32_t id, int32_t kind) { return FindByKey(TernItem::MakeKey(id, kind)); }
    void Add(TernItem* item);
    // Erases the item's entry when it is this item's.
    void Remove(TernItem* item);
    size_t GetCount();

private:
    friend class TernItem;
    TernCacheItems() = default;
    // Drops one reference; true when it was the last (the entry is gone then).
    [[nodiscard]] bool DropReference(TernItem* item);

    std::map<int64_t, TernItem*> mItems;
    std::mutex mLock;
};
