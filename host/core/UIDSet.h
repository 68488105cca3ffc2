#pragma once

#include "HostIds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace host {

// A set of UIDs of one database. Up to kInline UIDs sit in the set itself (no allocation:
// walks make many small sets). Past that the set keeps one bit per UID: a database's UIDs
// are dense (its objects sit in slots indexed by UID), so inserting and testing cost the
// same at any size and touch one word, where a hashed set allocates a node per UID. A UID
// past kDenseLimit goes to a hashed set instead, so that one stray value cannot allocate
// megabytes.
class UIDSet {
public:
    static constexpr size_t kInline = 16;
    static constexpr UID kDenseLimit = UID{1} << 22; // 512 KB of bits at most

    UIDSet() = default;
    template <class It>
    UIDSet(It first, It last)
    {
        for (; first != last; ++first) Insert(*first);
    }

    // True when `uid` was not held before.
    bool Insert(UID uid)
    {
        if (!mDense) {
            const auto end = mInline.begin() + static_cast<std::ptrdiff_t>(mCount);
            if (std::find(mInline.begin(), end, uid) != end) return false;
            if (mCount < kInline) {
                mInline[mCount++] = uid;
                return true;
            }
            mDense = true;
            mCount = 0;
            for (UID held : mInline) InsertDense(held);
        }
        return InsertDense(uid);
    }

    bool Contains(UID uid) const
    {
        if (!mDense) {
            const auto end = mInline.begin() + static_cast<std::ptrdiff_t>(mCount);
            return std::find(mInline.begin(), end, uid) != end;
        }
        if (uid >= kDenseLimit) return mFar.count(uid) != 0;
        const size_t word = uid / 64;
        return word < mBits.size() && (mBits[word] >> (uid % 64) & 1) != 0;
    }

    size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

    // Empties the set, keeping its memory. A set held in itself costs nothing to clear; one
    // held as bits costs the span of words between its lowest and highest UID, and is held
    // in itself again after, so that a set cleared after each of many small uses (the undo
    // step's, once per command) stays cheap after one large use.
    void clear()
    {
        if (mDense) {
            if (mLow < mHigh)
                std::fill(mBits.begin() + static_cast<std::ptrdiff_t>(mLow),
                          mBits.begin() + static_cast<std::ptrdiff_t>(mHigh), uint64_t{0});
            mLow = SIZE_MAX;
            mHigh = 0;
            mFar.clear();
            mDense = false;
        }
        mCount = 0;
    }

private:
    bool InsertDense(UID uid)
    {
        if (uid >= kDenseLimit) {
            const bool added = mFar.insert(uid).second;
            mCount += added;
            return added;
        }
        const size_t word = uid / 64;
        if (word >= mBits.size()) mBits.resize(std::max(word + 1, mBits.size() * 2));
        const uint64_t bit = uint64_t{1} << (uid % 64);
        if (mBits[word] & bit) return false;
        mBits[word] |= bit;
        mLow = std::min(mLow, word);
        mHigh = std::max(mHigh, word + 1);
        ++mCount;
        return true;
    }

    std::array<UID, kInline> mInline{};
    bool mDense = false; // the UIDs are in the bits and mFar, not in mInline
    std::vector<uint64_t> mBits;
    size_t mLow = SIZE_MAX, mHigh = 0; // the words that may hold bits
    std::unordered_set<UID> mFar;
    size_t mCount = 0;
};

} // namespace host
