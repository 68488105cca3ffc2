#include "model/private/UidListChange.h"
#include "core/Database.h"
#include "core/UIDMap.h"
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

// The first place of `uid` in [from, to), or `to`. Scanned in blocks, each counted first:
// a count of a block of known length runs without an early exit and is vectorised, and
// only the block holding the UID is searched. A workspace lists every story, so each
// story entering or leaving scans a long list.
std::vector<UID>::iterator FindListed(std::vector<UID>::iterator from, std::vector<UID>::iterator to, UID uid)
{
    constexpr std::ptrdiff_t kBlock = 64;
    for (; to - from >= kBlock; from += kBlock) {
        const UID* p = &*from;
        uint32_t hits = 0;
        for (std::ptrdiff_t i = 0; i < kBlock; ++i) hits += p[i] == uid ? 1 : 0;
        if (hits) break;
    }
    return std::find(from, to, uid);
}

} // namespace

void InsertListEntry(HostObject& obj, UidListOf listOf, UID uid, int32_t index, UidListRestored restored,
                     UidListIndex* listed)
{
    std::vector<UID>& list = listOf(obj);
    const bool known = listed ? listed->Count(list, uid) != 0 : FindListed(list.begin(), list.end(), uid) != list.end();
    if (listed) listed->Added(uid);
    if (known) {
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

void RemoveListEntry(HostObject& obj, UidListOf listOf, UID uid, UidListRestored restored, UidListIndex* listed)
{
    std::vector<UID>& list = listOf(obj);
    auto it = list.end();
    bool once = false;
    if (listed) {
        // Listed once: its place is the only one, no search of the rest for another.
        if (listed->Count(list, uid) == 1) it = FindListed(list.begin(), list.end(), uid);
        once = it != list.end();
        listed->RemovedAll(uid);
    } else {
        // A UID is listed once but for rare callers: the rest is searched for a second entry.
        it = FindListed(list.begin(), list.end(), uid);
        once = it != list.end() && FindListed(it + 1, list.end(), uid) == list.end();
    }
    if (!once) {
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

void RemoveListEntries(HostObject& obj, UidListOf listOf, const std::vector<UID>& uids, UidListRestored restored,
                       UidListIndex& listed)
{
    std::vector<UID>& list = listOf(obj);
    UIDMap<uint8_t> leaving; // 1: listed once, taken out in the pass
    for (UID uid : uids) {
        if (leaving.Get(uid)) continue;
        if (listed.Count(list, uid) == 1) leaving.Set(uid, 1);
        else RemoveListEntry(obj, listOf, uid, restored, &listed); // none, or several entries
    }
    Database* db = obj.GetDataBase();
    size_t out = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        const UID uid = list[k];
        if (!leaving.Get(uid)) {
            list[out++] = uid;
            continue;
        }
        listed.RemovedAll(uid);
        // Its place once the entries before it that leave have gone: `out`.
        if (db && db->RecordChangeAsDelta(&obj))
            db->AddDelta(&obj, std::make_unique<ListEntryDelta>(listOf, restored, uid, out));
    }
    list.resize(out);
}

} // namespace host
