// Fixed sort keys by object kind: a list given them (OvItemsList::SetFixedSort) sorts by
// them whatever header the user clicks. Empty at creation.
#pragma once

#include "TernItemSorter.h"

#include <cstdint>
#include <map>
#include <vector>

class TernFixedColumnSort {
public:
    void Set(int32_t kind, const std::vector<TernSortKey>& keys) { mKeys[kind] = keys; }
    // Copies the kind's keys into `keys`; false (keys untouched) when it has none.
    [[nodiscard]] bool Find(int32_t kind, std::vector<TernSortKey>& keys) const;

private:
    std::map<int32_t, std::vector<TernSortKey>> mKeys;
};
