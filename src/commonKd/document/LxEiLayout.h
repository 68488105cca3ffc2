// Where an EI lies on one page, as the check-in's layout report gives it. Left and width
// are in hundredths of a percent of the page width, top and height of the page height
// (10000 = the whole dimension); the stacking value orders the EI's pages front to back.
#pragma once

#include <cstdint>

struct LxEiLayout {
    int32_t eiId = 0;
    int32_t pageId = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stacking = 0;

    bool operator==(const LxEiLayout&) const = default;
};
