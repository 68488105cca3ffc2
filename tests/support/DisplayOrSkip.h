// Skipping the tests that need an X display when none can be opened.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace terntest {

// Where the X server has window `id` now, in root coordinates, once it is viewable (mapped,
// with its parents mapped); nothing when it is not, or does not exist.
struct XPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const XPlacement&) const = default;
};
std::optional<XPlacement> ViewablePlacement(uintptr_t id);

// Why no X display can be opened (DISPLAY unset, or no server answers on it); empty when
// one can.
std::string NoDisplayReason();

} // namespace terntest

// In a test body or SetUp: skips the test, with the reason, when no X display can be opened.
#define TERN_DISPLAY_OR_SKIP()                                                                                  \
    do {                                                                                                        \
        if (const std::string terntestNoDisplay = terntest::NoDisplayReason(); !terntestNoDisplay.empty())      \
            GTEST_SKIP() << "no X display: " << terntestNoDisplay << " (run under xvfb-run)";                   \
    } while (false)
