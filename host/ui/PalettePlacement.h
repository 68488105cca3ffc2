// Where a floating palette opens when it has no place of its own yet: tiled down the right
// side of the screen. Columns start at the screen's right edge and go leftwards; a palette
// takes the rightmost column, and in it the highest place, where it is fully on the
// screen, overlaps no palette already shown and leaves `keepClear` free (the main window's
// title strip and menu bar). The places tried: right-aligned at the screen's edge or
// `gap` left of a shown palette, at the top of the screen, right below `keepClear` or
// `gap` below a shown palette. Without such a place the palette stands at the right edge under
// `keepClear`, moved left and up as far as it needs to stay on the screen.
#pragma once

#include "core/Geometry.h"

#include <vector>

namespace host {

struct PaletteScreen {
    PMRect screen;     // the whole screen
    PMRect keepClear;  // what no palette may cover (empty: nothing)
    double gap = 10;   // between neighbours
};

// The top left of a palette window of `size` (title bar included) beside the `shown`
// palette windows.
[[nodiscard]] PMPoint PaletteFirstPlace(const PaletteScreen& screen, PMPoint size, const std::vector<PMRect>& shown);

} // namespace host
