/*
 * Assigns document pages to grid slots and measures the area they fill. Place yields one slot per
 * page, and ContentSize combines those slots with the page sizes by index, so both vectors must be
 * in page order.
 */
#include "TernPreviewPageLayout.h"

#include <algorithm>
#include <unordered_map>

std::vector<TernPreviewPageLayout::Slot> TernPreviewPageLayout::Place(const PageSides& sides, int32_t pageCount)
{
    std::unordered_map<int32_t, int32_t> sideOf;
    sideOf.reserve(sides.size());
    for (const auto& [page, side] : sides)
        sideOf.emplace(page, side); // the first pair of a page counts

    std::vector<Slot> slots;
    // A negative count would turn into a huge size_t, so it is raised to 0; the loop then does not
    // run either.
    slots.reserve(static_cast<size_t>(std::max(pageCount, 0)));
    int32_t n = 0;
    int32_t columns = 2;
    for (int32_t i = 1; i <= pageCount; ++i) {
        const auto found = sideOf.find(i);
        int32_t side = found == sideOf.end() ? 1 : found->second;
        // Nothing sets columns back to 2, so the change lasts for the remaining pages.
        if (found == sideOf.end() || side == 1)
            columns = 1;
        if (side == 0)
            side = i % 2 == 1 ? 2 : 3;
        // An even n is a left slot, an odd n a right one. If page 1 has side 3, n goes from 0 to 1
        // and the page sits at row 0, column 1.
        if ((side == 2 && n % 2 == 1) || (side == 3 && n % 2 == 0))
            ++n;
        slots.push_back(Slot{n / columns, n % columns});
        ++n;
    }
    return slots;
}

std::pair<int32_t, int32_t> TernPreviewPageLayout::ContentSize(const std::vector<Slot>& slots,
                                                               const std::vector<Size>& sizes)
{
    const size_t count = std::min(slots.size(), sizes.size());
    if (count == 0)
        return {kMargin, kMargin};
    double maxLeft = 0;
    double maxTop = 0;
    for (size_t i = 0; i < count; ++i) {
        // Two 600 × 800 pages side by side give a largest left edge of 640 and top edge of 40, so
        // the result is 1280 × 880.
        maxLeft = std::max(maxLeft, slots[i].column * sizes[i].width + kMargin);
        maxTop = std::max(maxTop, slots[i].row * (sizes[i].height + kMargin) + kMargin);
    }
    const Size& last = sizes[count - 1];
    return {static_cast<int32_t>(last.width + maxLeft + kMargin), static_cast<int32_t>(last.height + maxTop + kMargin)};
}
