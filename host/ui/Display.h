// Whether the host shows windows.
#pragma once

#include <string>

namespace host {

enum class DisplayMode { kHeadless, kWindows };

// Called before JUCE starts. Headless clears DISPLAY, so that nothing opens a window;
// with windows, DISPLAY must name a reachable X display, or this fails with the reason.
[[nodiscard]] bool PrepareDisplay(DisplayMode mode, std::string& error);

} // namespace host
