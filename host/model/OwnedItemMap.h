// The items a story's text owns, by the position of their anchor characters.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace host {

// An item owned by the text: anchored at the index of its anchor character.
struct OwnedItem {
    UID uid = kInvalidUID;
    ClassID cls; // the class of its entry (inline, table, footnote, a plug-in's)
    bool operator==(const OwnedItem&) const = default;
};

// The owned items in position order, side by side in one block: read like a map (find,
// lower_bound, iteration in order), walked without a node per item. An edit of the text
// moves the positions after it in place, keeping the order, instead of building the
// entries anew. Positions are unique; setting one that exists replaces its item.
class OwnedItemMap {
public:
    using value_type = std::pair<int32_t, OwnedItem>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using const_reverse_iterator = std::vector<value_type>::const_reverse_iterator;

    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    const_reverse_iterator rbegin() const { return mItems.rbegin(); }
    const_reverse_iterator rend() const { return mItems.rend(); }
    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    // The first entry at or after `pos`.
    const_iterator lower_bound(int32_t pos) const;
    const_iterator find(int32_t pos) const;
    size_t count(int32_t pos) const { return find(pos) != end() ? 1 : 0; }
    // The item at `pos`; throws std::out_of_range when there is none.
    const OwnedItem& at(int32_t pos) const;
    // The entries anchored in [pos, pos + len), valid until the next change.
    std::span<const value_type> In(int32_t pos, int32_t len) const;
    bool operator==(const OwnedItemMap&) const = default;

    void Set(int32_t pos, const OwnedItem& item);
    // False when nothing is anchored at `pos`.
    bool Erase(int32_t pos);
    void Clear() { mItems.clear(); }
    // Text of `removed` units at `pos` was replaced by `added` units: the entries anchored
    // in [pos, pos + removed) are taken out (appended to `taken` when given), those after it
    // move by added - removed.
    void Replace(int32_t pos, int32_t removed, int32_t added, std::vector<value_type>* taken = nullptr);
    // Sets every entry of `entries` (in position order).
    void SetAll(const std::vector<value_type>& entries);

private:
    std::vector<value_type> mItems;
};

} // namespace host
