#include "model/OwnedItemMap.h"

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {
bool Before(const OwnedItemMap::value_type& entry, int32_t pos) { return entry.first < pos; }
} // namespace

OwnedItemMap::const_iterator OwnedItemMap::lower_bound(int32_t pos) const
{
    return std::lower_bound(mItems.begin(), mItems.end(), pos, Before);
}

OwnedItemMap::const_iterator OwnedItemMap::find(int32_t pos) const
{
    auto it = lower_bound(pos);
    return it != end() && it->first == pos ? it : end();
}

const OwnedItem& OwnedItemMap::at(int32_t pos) const
{
    auto it = find(pos);
    if (it == end()) throw std::out_of_range("no owned item at this position");
    return it->second;
}

std::span<const OwnedItemMap::value_type> OwnedItemMap::In(int32_t pos, int32_t len) const
{
    if (len <= 0) return {};
    auto first = lower_bound(pos);
    // pos + len in 64 bits: a range to the end of the text may be given as INT32_MAX.
    const int64_t last = int64_t{pos} + len;
    auto stop = std::find_if(first, end(), [last](const value_type& e) { return e.first >= last; });
    return {first, stop};
}

void OwnedItemMap::Set(int32_t pos, const OwnedItem& item)
{
    if (mItems.empty() || mItems.back().first < pos) {
        mItems.emplace_back(pos, item);
        return;
    }
    auto it = std::lower_bound(mItems.begin(), mItems.end(), pos, Before);
    if (it != mItems.end() && it->first == pos) it->second = item;
    else mItems.emplace(it, pos, item);
}

bool OwnedItemMap::Erase(int32_t pos)
{
    auto it = std::lower_bound(mItems.begin(), mItems.end(), pos, Before);
    if (it == mItems.end() || it->first != pos) return false;
    mItems.erase(it);
    return true;
}

void OwnedItemMap::Replace(int32_t pos, int32_t removed, int32_t added, std::vector<value_type>* taken)
{
    auto first = std::lower_bound(mItems.begin(), mItems.end(), pos, Before);
    auto last = first;
    if (removed > 0) last = std::lower_bound(first, mItems.end(), pos + removed, Before);
    if (taken) taken->insert(taken->end(), first, last);
    // The entries after the span keep their order: all of them move by the same amount,
    // and none lands before the span's start.
    const int32_t delta = added - removed;
    if (delta != 0)
        for (auto it = last; it != mItems.end(); ++it) it->first += delta;
    mItems.erase(first, last);
}

void OwnedItemMap::SetAll(const std::vector<value_type>& entries)
{
    if (entries.empty()) return;
    // Entries that fall between two neighbours (the span an undo puts back) go in as one block.
    auto at = std::lower_bound(mItems.begin(), mItems.end(), entries.front().first, Before);
    auto unordered = [](const value_type& a, const value_type& b) { return a.first >= b.first; };
    const bool sorted = std::adjacent_find(entries.begin(), entries.end(), unordered) == entries.end();
    if (sorted && (at == mItems.end() || at->first > entries.back().first)) {
        mItems.insert(at, entries.begin(), entries.end());
        return;
    }
    for (const auto& [pos, item] : entries) Set(pos, item);
}

} // namespace host
