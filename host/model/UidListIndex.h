// How often each UID of one list is in it, kept by the list's object beside the list, so that
// a UID entering or leaving a long list (a workspace lists every story) is checked without a
// scan of the list.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <unordered_map>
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
            mCounts.reserve(list.size());
            for (UID listed : list) ++mCounts[listed];
            mBuilt = true;
        }
        auto it = mCounts.find(uid);
        return it == mCounts.end() ? 0 : it->second;
    }
    // The list got one more entry of `uid`.
    void Added(UID uid)
    {
        if (mBuilt) ++mCounts[uid];
    }
    // The list lost every entry of `uid`.
    void RemovedAll(UID uid)
    {
        if (mBuilt) mCounts.erase(uid);
    }
    // The list changed otherwise (its state read, undo or redo).
    void Reset()
    {
        mCounts.clear();
        mBuilt = false;
    }

private:
    std::unordered_map<UID, uint32_t> mCounts;
    bool mBuilt = false;
};

} // namespace host
