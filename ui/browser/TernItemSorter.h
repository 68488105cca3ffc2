// The sort keys of an items list and the comparison they make. Each key is a column
// index of the kind's display and a direction; the first key whose comparison is not 0
// decides. Items of a kind without a display are not ordered.
#pragma once

#include <cstdint>
#include <vector>

class TernItem;

struct TernSortKey {
    int32_t column = 0;
    bool forwards = false;
    bool operator==(const TernSortKey& other) const = default;
};

class TernItemSorter {
public:
    TernItemSorter() : mKeys{TernSortKey{0, false}} {}

    void SetSortKey(int32_t column, bool forwards) { mKeys = {TernSortKey{column, forwards}}; }
    void SetSortKeys(const std::vector<TernSortKey>& keys) { mKeys = keys; }
    const std::vector<TernSortKey>& GetSortKeys() const { return mKeys; }

    // True when `a` sorts before `b` (a strict weak order when the display's
    // CompareItems is one).
    bool Compare(TernItem* a, TernItem* b) const;
    bool operator()(TernItem* a, TernItem* b) const { return Compare(a, b); }

    // Orders `items` by Compare, keeping the order of equal items. When they are all of one
    // kind whose display gives the first key's values (GetSortValue), each item's value is
    // read once, not at every comparison; the later keys decide between equal values.
    void Sort(std::vector<TernItem*>& items) const;

private:
    // Compare by the keys from `first` on.
    bool CompareFrom(size_t first, TernItem* a, TernItem* b) const;

    std::vector<TernSortKey> mKeys;
};
