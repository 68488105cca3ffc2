/*
 * Orders items by a list of sort keys, asking the display of the items' kind to compare them. Sort
 * first tries to read the leading key's value once for each item and sort by those; where that is
 * not possible it falls back to comparing through the display each time.
 */
#include "TernItemSorter.h"

#include "TernItem.h"
#include "TernItemDisplay.h"
#include "TernSortValue.h"

#include <algorithm>

bool TernItemSorter::Compare(TernItem* a, TernItem* b) const { return CompareFrom(0, a, b); }

bool TernItemSorter::CompareFrom(size_t first, TernItem* a, TernItem* b) const
{
    const TernItemDisplay* display = TernItemDisplay::GetDisplay(a->GetKind());
    if (!display)
        return false;
    for (size_t k = first; k < mKeys.size(); ++k) {
        const int r = display->CompareItems(a, b, mKeys[k].column);
        // Backwards tests r > 0 instead of negating the forward answer, so equal items never sort
        // before each other, as std::stable_sort requires.
        if (r != 0)
            return mKeys[k].forwards ? r < 0 : r > 0;
    }
    return false;
}

void TernItemSorter::Sort(std::vector<TernItem*>& items) const
{
    auto plain = [&] {
        std::stable_sort(items.begin(), items.end(), [this](TernItem* a, TernItem* b) { return Compare(a, b); });
    };
    if (items.size() < 2 || mKeys.empty())
        return plain();
    const int32_t kind = items.front()->GetKind();
    const TernItemDisplay* display = TernItemDisplay::GetDisplay(kind);
    if (!display)
        return plain();
    struct Entry {
        TernSortValue value;
        TernItem* item;
    };
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (TernItem* item : items) {
        Entry entry{{}, item};
        // One item of another kind or without a value ends the attempt; `items` is still
        // untouched, so the plain sort starts from the original order.
        if (item->GetKind() != kind || !display->GetSortValue(item, mKeys.front().column, entry.value))
            return plain();
        entries.push_back(std::move(entry));
    }
    const bool forwards = mKeys.front().forwards;
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int r = CompareSortValues(a.value, b.value);
        if (r != 0)
            return forwards ? r < 0 : r > 0;
        // Key 0 has just compared equal, so the comparison goes on from key 1.
        return CompareFrom(1, a.item, b.item);
    });
    for (size_t i = 0; i < entries.size(); ++i)
        items[i] = entries[i].item;
}
