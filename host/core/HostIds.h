// Identifiers of the host's object model.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace host {

// A 32-bit ID of one kind. The kinds are distinct types: the same number names
// different things in the class, interface, implementation and service tables.
template <class Tag>
struct TypedID {
    uint32_t value = 0;
    constexpr TypedID() = default;
    // Explicit, so a bare number never turns into an ID by itself: the caller has to name the
    // kind.
    constexpr explicit TypedID(uint32_t v) : value(v) {}
    constexpr uint32_t Get() const { return value; }
    // Zero, which a default-constructed ID holds, stands for no ID.
    constexpr bool IsValid() const { return value != 0; }
    // Also supplies ==. Both compare within one kind; a ClassID against a ServiceID does not
    // compile.
    constexpr auto operator<=>(const TypedID&) const = default;
};

using ClassID = TypedID<struct ClassTag>;
using InterfaceID = TypedID<struct InterfaceTag>;
using ImplementationID = TypedID<struct ImplementationTag>;
using ServiceID = TypedID<struct ServiceTag>;
using ActionID = TypedID<struct ActionTag>;
using WidgetID = TypedID<struct WidgetTag>;
using PluginID = TypedID<struct PluginTag>;

using ErrorCode = int32_t;
constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
constexpr ErrorCode kCancel = 2;
constexpr ErrorCode kFileNotFoundError = 10;
constexpr ErrorCode kFileIOError = 11;
constexpr ErrorCode kCorruptDocumentError = 12;
constexpr ErrorCode kNewerDocumentVersionError = 13;
constexpr ErrorCode kMissingPlugInError = 14;
constexpr ErrorCode kNeedsSaveAsError = 15;
constexpr ErrorCode kInvalidItemError = 16;
constexpr ErrorCode kItemLockedError = 17;
constexpr ErrorCode kNoUndoStepError = 18;

using UID = uint32_t;
constexpr UID kInvalidUID = 0;

class Database;

// A persistent object: its database and its UID. The null reference has neither.
struct UIDRef {
    Database* db = nullptr;
    UID uid = kInvalidUID;

    constexpr UIDRef() = default;
    constexpr UIDRef(Database* d, UID u) : db(d), uid(u) {}
    static const UIDRef gNull;

    Database* GetDataBase() const { return db; }
    UID GetUID() const { return uid; }
    // Either half missing is enough: a reference with a database and UID 0 is null, yet it does
    // not equal gNull, whose database is null too.
    bool IsNull() const { return db == nullptr || uid == kInvalidUID; }
    bool operator==(const UIDRef&) const = default;
    // Compares the database pointer before the UID, so the order across databases follows
    // addresses and can differ between runs.
    auto operator<=>(const UIDRef&) const = default;
};
// Defined outside the struct because UIDRef is still incomplete inside it; inline lets each source
// file that includes this header share one object.
inline const UIDRef UIDRef::gNull{};

// UIDs of one database, in order.
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(Database* db) : mDb(db) {}
    // A reference with UID 0 leaves the list empty but still bound to its database.
    explicit UIDList(const UIDRef& ref) : mDb(ref.db) { if (ref.uid != kInvalidUID) mUids.push_back(ref.uid); }

    Database* GetDataBase() const { return mDb; }
    // The UIDs stay as they are and are read against the new database from then on.
    void SetDataBase(Database* db) { mDb = db; }
    size_t size() const { return mUids.size(); }
    size_t Length() const { return mUids.size(); }
    bool empty() const { return mUids.empty(); }
    UID operator[](size_t i) const { return mUids[i]; }
    UIDRef GetRef(size_t i) const { return UIDRef(mDb, mUids[i]); }
    // Takes duplicates and kInvalidUID unchecked.
    void push_back(UID uid) { mUids.push_back(uid); }
    void Append(UID uid) { mUids.push_back(uid); }
    bool Contains(UID uid) const;
    int Location(UID uid) const;
    // Takes a position, not a UID, and it must be below size(). Later UIDs move down: Remove(1) on
    // {5, 7, 9} leaves {5, 9}.
    void Remove(size_t i) { mUids.erase(mUids.begin() + static_cast<std::ptrdiff_t>(i)); }
    void clear() { mUids.clear(); }
    void reserve(size_t n) { mUids.reserve(n); }
    const std::vector<UID>& UIDs() const { return mUids; }
    std::vector<UID>::const_iterator begin() const { return mUids.begin(); }
    std::vector<UID>::const_iterator end() const { return mUids.end(); }
    // Order and database count: {5, 7} differs from {7, 5}.
    bool operator==(const UIDList&) const = default;

private:
    Database* mDb = nullptr;
    std::vector<UID> mUids;
};

inline bool UIDList::Contains(UID uid) const { return Location(uid) >= 0; }
inline int UIDList::Location(UID uid) const
{
    // Linear search that stops at the first match: in {4, 9, 9}, Location(9) gives 1.
    for (size_t i = 0; i < mUids.size(); ++i)
        if (mUids[i] == uid) return static_cast<int>(i);
    return -1;
}

} // namespace host

// Lets typed IDs serve as keys of unordered containers.
template <class Tag>
struct std::hash<host::TypedID<Tag>> {
    size_t operator()(const host::TypedID<Tag>& id) const noexcept { return std::hash<uint32_t>()(id.value); }
};
