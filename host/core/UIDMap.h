#pragma once

#include "HostIds.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

namespace host {

// Values by UID of one database; V{} is "no value" (setting it erases). A database hands
// its UIDs out in sequence, so the values sit in a table indexed by the UID: a lookup is
// one load and an entry costs no allocation, where a hashed map allocates a node per entry
// and a lookup follows a bucket to it. A UID past kDenseSlack and past kSpread times the
// entries goes to a hashed map instead, so that a few far UIDs cannot make the table large.
template <class V>
class UIDMap {
public:
    static constexpr UID kDenseSlack = UID{1} << 16;
    static constexpr size_t kSpread = 16;

    V Get(UID uid) const
    {
        if (uid < mTable.size()) return mTable[uid];
        if (mFar.empty()) return V{};
        auto it = mFar.find(uid);
        return it == mFar.end() ? V{} : it->second;
    }

    void Set(UID uid, V value)
    {
        if (uid >= mTable.size() && value != V{} && uid < Bound()) Grow(uid);
        if (uid < mTable.size()) {
            V& slot = mTable[uid];
            mCount += (value != V{}) - (slot != V{});
            slot = value;
        } else if (value != V{}) {
            mCount += mFar.insert_or_assign(uid, value).second;
        } else {
            mCount -= mFar.erase(uid);
        }
    }
    void Erase(UID uid) { Set(uid, V{}); }

    // Erases every entry for which pred(uid, value) holds.
    template <class Pred>
    void EraseIf(Pred pred)
    {
        for (size_t uid = 0; uid < mTable.size(); ++uid)
            if (mTable[uid] != V{} && pred(static_cast<UID>(uid), mTable[uid])) {
                mTable[uid] = V{};
                --mCount;
            }
        mCount -= std::erase_if(mFar, [&pred](const auto& entry) { return pred(entry.first, entry.second); });
    }

    size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

    // Empties the map, keeping the table's memory (its span is cleared).
    void clear()
    {
        std::fill(mTable.begin(), mTable.end(), V{});
        mFar.clear();
        mCount = 0;
    }

private:
    UID Bound() const
    {
        const size_t bound = std::max<size_t>(kDenseSlack, kSpread * (mCount + 1));
        return static_cast<UID>(std::min<size_t>(bound, std::numeric_limits<UID>::max()));
    }

    // Covers `uid` (below Bound()); far entries the table now covers move into it.
    void Grow(UID uid)
    {
        const size_t size = std::min<size_t>(std::max<size_t>(size_t{uid} + 1, 2 * mTable.size()), Bound());
        mTable.resize(size, V{});
        for (auto it = mFar.begin(); it != mFar.end();) {
            if (it->first < size) {
                mTable[it->first] = it->second;
                it = mFar.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<V> mTable;
    std::unordered_map<UID, V> mFar; // UIDs at or past the table's end
    size_t mCount = 0;
};

} // namespace host
