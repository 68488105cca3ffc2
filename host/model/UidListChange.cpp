#include "model/private/UidListChange.h"
#include "core/Database.h"
#include "core/UndoStep.h"
#include "model/private/Persist.h"

#include <algorithm>
#include <memory>

namespace host {

namespace {

// Swapping takes the UID out of its place when it is there and puts it back there when not.
class ListEntryDelta final : public UndoDelta {
public:
    ListEntryDelta(UidListOf listOf, UidListRestored restored, UID uid, size_t at)
        : mListOf(listOf), mRestored(restored), mUid(uid), mAt(at)
    {
    }
    void Swap(HostObject& obj) override
    {
        std::vector<UID>& list = mListOf(obj);
        if (mAt < list.size() && list[mAt] == mUid)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(mAt));
        else
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(mAt, list.size())), mUid);
        if (mRestored) mRestored(obj);
    }

private:
    UidListOf mListOf;
    UidListRestored mRestored;
    UID mUid;
    size_t mAt;
};

} // namespace

void InsertListEntry(HostObject& obj, UidListOf listOf, UID uid, int32_t index, UidListRestored restored)
{
    std::vector<UID>& list = listOf(obj);
    if (std::find(list.begin(), list.end(), uid) != list.end()) {
        obj.PreDirty();
        InsertAt(list, uid, index);
        return;
    }
    Database* db = obj.GetDataBase();
    const bool record = db && db->RecordChangeAsDelta(&obj);
    // Where InsertAt puts it: at `index`, or at the end when that is out of range.
    const size_t at = index < 0 || static_cast<size_t>(index) > list.size() ? list.size() : static_cast<size_t>(index);
    InsertAt(list, uid, index);
    if (record) db->AddDelta(&obj, std::make_unique<ListEntryDelta>(listOf, restored, uid, at));
}

void RemoveListEntry(HostObject& obj, UidListOf listOf, UID uid, UidListRestored restored)
{
    std::vector<UID>& list = listOf(obj);
    const auto it = std::find(list.begin(), list.end(), uid);
    // The rest is counted, not searched: a count runs over the whole rest without stopping
    // and is vectorised, and a UID is listed once but for rare callers.
    if (it == list.end() || std::count(it + 1, list.end(), uid) != 0) {
        obj.PreDirty();
        std::erase(list, uid);
        return;
    }
    const auto at = static_cast<size_t>(it - list.begin());
    Database* db = obj.GetDataBase();
    const bool record = db && db->RecordChangeAsDelta(&obj);
    list.erase(it);
    if (record) db->AddDelta(&obj, std::make_unique<ListEntryDelta>(listOf, restored, uid, at));
}

} // namespace host
