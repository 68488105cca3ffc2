#include "TernItemSorter.h"

#include "TernItem.h"
#include "TernItemDisplay.h"

bool TernItemSorter::Compare(TernItem* a, TernItem* b) const
{
    const TernItemDisplay* display = TernItemDisplay::GetDisplay(a->GetKind());
    if (!display)
        return false;
    for (const TernSortKey& key : mKeys) {
        const int r = display->CompareItems(a, b, key.column);
        if (r != 0)
            return key.forwards ? r < 0 : r > 0;
    }
    return false;
}
