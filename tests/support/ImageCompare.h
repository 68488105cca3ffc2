// Pixel comparison of two images with ImageMagick, for the display tests.
#pragma once

#include "TempHome.h"

#include <string>

namespace terntest {

// Pixels of `actual` that differ from `expected` at 10 % fuzz (the difference image goes to
// `diff`); -1 when the images differ in size or cannot be compared. (compare alone
// measures only the overlap of two images of different sizes.)
inline long DifferingPixels(const std::string& actual, const std::string& expected, const std::string& diff)
{
    int status = -1;
    const std::string sizes = RunCapture("identify -format '%wx%h ' " + actual + " " + expected, &status);
    const size_t gap = sizes.find(' ');
    if (status != 0 || gap == std::string::npos || sizes.compare(gap + 1, gap, sizes, 0, gap) != 0)
        return -1;
    const std::string out =
        RunCapture("compare -metric AE -fuzz 10% " + actual + " " + expected + " " + diff + " 2>&1", &status);
    if (status != 0 && status != 1) // 1: the images differ
        return -1;
    try {
        return std::stol(out);
    } catch (...) {
        return -1;
    }
}

} // namespace terntest
