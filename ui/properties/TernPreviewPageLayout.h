// Where the pages of a document preview sit: slots of a grid that starts with two columns
// (spreads). A page's side code (from the document's page list) places it: 0 by the
// page's parity, 1 single, 2 left, 3 right. A page the list does not name, or a single
// page, turns the grid into one column for itself and every later page; a left page on a
// right slot, or a right page on a left slot, skips a slot first.
//
// At zoom 1 a page's top-left corner is (column × its width + 40, row × (its height + 40)
// + 40): the pages of a row touch, rows are 40 apart, and a 40-pixel margin surrounds them.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class TernPreviewPageLayout {
public:
    static constexpr int kMargin = 40;

    // (page number in the document, side code); the first pair of a page number counts.
    using PageSides = std::vector<std::pair<int32_t, int32_t>>;
    struct Slot {
        int32_t row = 0;
        int32_t column = 0;
    };
    struct Size {
        double width = 0;
        double height = 0;
    };

    // The slots of pages 1 .. pageCount, in page order.
    static std::vector<Slot> Place(const PageSides& sides, int32_t pageCount);

    // The layout's size at zoom 1 for the pages' unscaled sizes (page i at index i − 1):
    // (last page's width + largest left edge + 40, last page's height + largest top edge
    // + 40), truncated; 40 × 40 without pages.
    static std::pair<int32_t, int32_t> ContentSize(const std::vector<Slot>& slots, const std::vector<Size>& sizes);
};
