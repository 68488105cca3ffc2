// Whether the host shows windows.
#pragma once

#include <string>

namespace host {

enum class DisplayMode { kHeadless, kWindows };

// The DISPLAY of a headless host: a name no X library can connect to.
inline constexpr char kNoDisplay[] = "none";

// Called before JUCE starts. Headless sets DISPLAY to kNoDisplay, so that neither JUCE
// nor a child process reaches an X server; with windows, DISPLAY must name a reachable
// X display, or this fails with the reason.
[[nodiscard]] bool PrepareDisplay(DisplayMode mode, std::string& error);

} // namespace host
