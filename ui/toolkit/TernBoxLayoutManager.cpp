/*
 * Measures and places a box of entries in two passes that share state. GetPreferredSize sums the
 * weights and fixed lengths of the visible entries and has each entry measure itself; Layout then
 * divides the real length using those sums and the cached sizes. So GetPreferredSize has to run
 * before Layout, and again after entries, weights or visibility change.
 */
#include "TernBoxLayoutManager.h"

#include <algorithm>

TernBoxLayoutManager::TernBoxLayoutManager(int32_t orientation) : mOrientation(orientation) {}

TernBoxLayoutManager* TernBoxLayoutManager::AddComponent(juce::Component* component, int32_t weight, int32_t flags,
                                                         int32_t margin)
{
    auto entry = std::make_unique<ItemLayout>(weight, flags, margin);
    entry->SetComponent(component);
    static_cast<void>(InsertItem(mEntries.size(), std::move(entry)));
    return this;
}

TernLayoutManager* TernBoxLayoutManager::AddLayout(std::unique_ptr<TernLayoutManager> newLayout, int32_t weight,
                                                   int32_t flags, int32_t margin)
{
    auto entry = std::make_unique<ItemLayout>(weight, flags, margin);
    entry->SetLayout(std::move(newLayout));
    return InsertItem(mEntries.size(), std::move(entry));
}

TernLayoutManager::Size TernBoxLayoutManager::GetPreferredSize()
{
    if (mEntries.empty()) return {0, 0};
    mTotalWeight = 0;
    mPreferred = {};
    mFixedMain = 0;
    // Hidden entries take no part: no weight, no size.
    std::vector<ItemLayout*> visible;
    for (const auto& entry : mEntries)
        if (entry->IsVisible()) {
            // Called for its side effect: the loops below and Layout read the result through
            // CachedSize.
            static_cast<void>(entry->GetPreferredSize());
            mTotalWeight += entry->GetWeight();
            visible.push_back(entry.get());
        }

    // The free length at which every weighted entry gets at least its preferred size.
    int32_t unit = 0;
    // Rounds total weight * preferred size / weight up, and keeps the largest. With weights 1 and
    // 2 and preferred sizes 30 and 40 the entries ask for 90 and 60, so unit is 90 and the shares
    // are 30 and 60.
    for (ItemLayout* entry : visible)
        if (const int32_t w = entry->GetWeight(); w != 0)
            unit = std::max(unit, (mTotalWeight * Main(entry->CachedSize()) - 1 + w) / w);

    int32_t main = 0, cross = 0;
    for (ItemLayout* entry : visible) {
        const Size size = entry->CachedSize();
        if (const int32_t w = entry->GetWeight(); w != 0) {
            main += unit * w / mTotalWeight;
        } else {
            main += Main(size);
            // Layout takes this sum off the box's length to find what the weighted entries may
            // share.
            mFixedMain += Main(size);
        }
        cross = std::max(cross, Cross(size));
    }
    mPreferred = IsRow() ? Size{main, cross} : Size{cross, main};
    return mPreferred;
}

void TernBoxLayoutManager::Layout()
{
    if (mEntries.empty()) return;
    int32_t remaining = mTotalWeight;
    int32_t free = mTotalWeight != 0 ? (IsRow() ? mWidth : mHeight) - mFixedMain : 0;
    int32_t cursor = IsRow() ? mX : mY;
    const int32_t crossPos = IsRow() ? mY : mX;
    const int32_t crossSize = IsRow() ? mHeight : mWidth;

    for (const auto& entry : mEntries) {
        if (!entry->IsVisible()) continue;
        const Size cell = entry->CachedSize();
        int32_t cellMain = Main(cell), cellCross = Cross(cell);
        // Each share is cut from what is still left, so rounding carries over to later entries:
        // 100 among three weights of 1 gives 33, 33 and 34. The test of remaining also keeps the
        // division from a zero divisor.
        if (const int32_t w = entry->GetWeight(); w != 0 && remaining != 0) {
            cellMain = w * free / remaining;
            free -= cellMain;
            remaining -= w;
        }

        const int32_t flags = entry->GetFlags();
        int32_t cellCrossPos = crossPos;
        // The first matching flag wins: filling the cross size goes before aligning to the far
        // edge, and that before centring. With none of them the entry sits at the near edge.
        if ((flags & (kLayoutExpand | kLayoutKeepAspect)) != 0)
            cellCross = crossSize;
        else if ((flags & (IsRow() ? kLayoutAlignBottom : kLayoutAlignRight)) != 0)
            cellCrossPos = crossPos + crossSize - cellCross;
        else if ((flags & (kLayoutCentre | (IsRow() ? kLayoutCentreVertically : kLayoutCentreHorizontally))) != 0)
            cellCrossPos = crossPos + (crossSize - cellCross) / 2;

        if (IsRow())
            entry->SetBounds(cursor, cellCrossPos, cellMain, cellCross);
        else
            entry->SetBounds(cellCrossPos, cursor, cellCross, cellMain);
        cursor += cellMain;
    }
}
