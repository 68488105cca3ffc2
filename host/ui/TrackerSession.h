// Mouse and key events of the layout view, from JUCE or from a script, through the same
// calls. A mouse-down asks the tracker factory for the active tool's tracker in the
// layout widget; one tracker tracks the drag: mouse drags continue it (outside the view
// they auto-scroll first), mouse-up finishes it, Escape or Abort aborts it. A key that
// changes the live key states during a drag continues it with mouseMoved false. Other
// keys go to the event dispatcher (EventHandlerStack.h). Main thread only.
#pragma once

#include "ui/EventHandler.h"
#include "ui/GraphicsPort.h"
#include "ui/TrackerSnap.h"

namespace host {

class LayoutView;
class ITracker;

class TrackerSession {
public:
    // The port sprites draw through; null (the default): sprites are not drawn.
    static void SetSpritePort(GraphicsPort* port);
    static GraphicsPort* SpritePort();
    // The host's snapping, handed to every tracker (as it was again after each drag).
    static TrackerSnap& Snapping();

    // True when a tracker took the drag.
    static bool MouseDown(LayoutView* view, const HostEvent& e);
    static void MouseDrag(const HostEvent& e);
    static void MouseUp(const HostEvent& e);
    // True when the key was consumed (an Escape that aborted a drag, a handler, or, when
    // no drag runs, the layout view's own keys: LayoutKeys.h).
    static bool Key(const HostEvent& e);
    // The modifier keys changed without a key event (JUCE tells them apart): sets the
    // live states, and continues a drag with mouseMoved false when they differ.
    static void ModifiersChanged(uint32_t modifiers);
    static void Abort();
    // A view goes: a drag in it is aborted.
    static void ViewGoes(LayoutView* view);
    static bool IsTracking();
    // The tracker of the drag in progress; null when none.
    static ITracker* CurrentTracker();
    // Without a sprite port (on the screen), sprites invalidate what they show and the
    // view's paint calls this: the sprite of the drag in `view`, drawn into `port` whose
    // transformation maps window coordinates.
    static void PaintSprite(LayoutView* view, GraphicsPort& port);
};

} // namespace host
