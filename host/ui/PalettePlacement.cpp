/*
 * Collects the possible left edges and top edges in two lists, sorts them by preference and
 * returns the first pair whose window fits and overlaps nothing.
 */
#include "ui/PalettePlacement.h"

#include <algorithm>
#include <functional>

namespace host {

namespace {

// The comparisons are strict, so windows that only touch do not overlap.
bool Overlap(const PMRect& a, const PMRect& b)
{
    return !a.IsEmpty() && !b.IsEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

PMPoint PaletteFirstPlace(const PaletteScreen& s, PMPoint size, const std::vector<PMRect>& shown)
{
    std::vector<double> lefts{s.screen.right - size.x}, tops{s.screen.top};
    if (!s.keepClear.IsEmpty())
        tops.push_back(s.keepClear.bottom);
    for (const PMRect& r : shown) {
        // For a 200 wide palette on a screen ending at 1000, a window shown at 800 adds the column
        // 800 - 10 - 200 = 590 to the first one, 800.
        lefts.push_back(r.left - s.gap - size.x);
        tops.push_back(r.bottom + s.gap);
    }
    std::sort(lefts.begin(), lefts.end(), std::greater<>());
    std::sort(tops.begin(), tops.end());
    for (double left : lefts) {
        if (left < s.screen.left)
            continue;
        for (double top : tops) {
            const PMRect place{left, top, left + size.x, top + size.y};
            // The tops ascend, so the lower ones would not fit either.
            if (place.bottom > s.screen.bottom)
                break;
            if (Overlap(place, s.keepClear) ||
                std::any_of(shown.begin(), shown.end(), [&](const PMRect& r) { return Overlap(place, r); }))
                continue;
            return {left, top};
        }
    }
    const double top = s.keepClear.IsEmpty() ? s.screen.top : s.keepClear.bottom;
    // The screen's left and top are applied last, so a palette larger than the screen still shows
    // its top left corner.
    return {std::max(s.screen.left, s.screen.right - size.x),
            std::max(s.screen.top, std::min(top, s.screen.bottom - size.y))};
}

} // namespace host
