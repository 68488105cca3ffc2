/*
 * Looks up a kind's fixed sort keys without adding an entry.
 */
#include "TernFixedColumnSort.h"

bool TernFixedColumnSort::Find(int32_t kind, std::vector<TernSortKey>& keys) const
{
    const auto it = mKeys.find(kind);
    if (it == mKeys.end())
        return false;
    keys = it->second;
    return true;
}
