// Whether the host shows its UI (JUCE windows under X) or runs headless, the default.
// The program sets it once at start-up, after JUCE is up, before plug-ins load.
#pragma once

namespace host {

bool IsUiEnabled();
void SetUiEnabled(bool enabled);

} // namespace host
