// The progress window (with --ui): one host window at a fixed place on the screen,
// bottom centre below the main window, open while any progress bar lives, with a row
// per live bar (its text, its status line, its bar). It opens with the first bar's title
// and closes when the last bar goes. Headless nothing is drawn and these calls do nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace host {

class ProgressWindow {
public:
    // A bar's row as shown; `bar` is the bar's process-wide number.
    struct Row {
        int32_t bar = 0;
        std::wstring text, status;
        int32_t minimum = 0, maximum = 0, position = 0;
    };

    // Adds `row` (first call for its bar) or updates it; opens the window with --ui.
    static void Show(const Row& row);
    // Drops bar `bar`'s row; closes the window with the last row.
    static void Drop(int32_t bar);
};

} // namespace host
