// How often each UID of one list is in it, kept by the list's object beside the list, so that
// a UID entering or leaving a long list (a workspace lists every story) is checked without a
// scan of the list.
#pragma once

#include "core/HostIds.h"
#include "core/UIDMap.h"

#include <cstdint>
#include <vector>

namespace host {

class UidListIndex {
public:
    // How often `uid` is in `list`, the list this index is kept for; built from the list on
    // the first question after Reset.
    size_t Count(const std::vector<UID>& list, UID uid)
    {
        if (!mBuilt) {
            mCounts.clear();
            for (UID listed : list) mCounts.Set(listed, mCounts.Get(listed) + 1);
            mBuilt = true;
        }
        return mCounts.Get(uid);
    }
    // The list got one more entry of `uid`.
    void Added(UID uid)
    {
        if (mBuilt) mCounts.Set(uid, mCounts.Get(uid) + 1);
    }
    // The list lost every entry of `uid`.
    void RemovedAll(UID uid)
    {
        if (mBuilt) mCounts.Erase(uid);
    }
    // The list changed otherwise (its state read, undo or redo).
    void Reset() { mBuilt = false; }

private:
    UIDMap<uint32_t> mCounts; // cleared when built again
    bool mBuilt = false;
};

} // namespace host
