// JUCE's mouse and key events as host events, for the layout view's component to hand
// to the tracking session (TrackerSession.h), the same calls scripted events take.
#pragma once

#include "ui/EventHandler.h"

namespace juce {
class MouseEvent;
class KeyPress;
class ModifierKeys;
class MouseCursor;
} // namespace juce

namespace host {

class LayoutView;

uint32_t ModifiersFromJuce(const juce::ModifierKeys& mods);
// `e`'s position is in the view component's coordinates.
HostEvent MouseEventFromJuce(const LayoutView& view, const juce::MouseEvent& e, HostEvent::Type type);
HostEvent KeyDownFromJuce(const juce::KeyPress& key);
// Sends the event in question to the session: mouse down, drag and up; key presses;
// modifier changes; and a space key up when the space bar is no longer down.
void SendJuceMouse(LayoutView* view, const juce::MouseEvent& e, HostEvent::Type type);
bool SendJuceKey(const juce::KeyPress& key);
void SendJuceKeyState();
// The JUCE cursor that shows a tracker's modal cursor (Tracker.h GetModalCursor): 0 (none,
// the tool's own) is the normal arrow; a tracker's cursor IDs name no picture here, so any
// other shows as a crosshair.
juce::MouseCursor JuceCursorFor(int32_t modalCursor);

} // namespace host
