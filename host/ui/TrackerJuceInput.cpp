/*
 * Translates JUCE mouse and key input into host events and passes them to the tracking session.
 * Mouse positions go from component to window to global coordinates, and the space bar is handled
 * apart from the other modifiers.
 */
#include "ui/TrackerJuceInput.h"

#include "ui/LayoutView.h"
#include "ui/TrackerSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace host {

uint32_t ModifiersFromJuce(const juce::ModifierKeys& mods)
{
    return (mods.isShiftDown() ? kShiftModifier : 0) | (mods.isAltDown() ? kOptionModifier : 0) |
           (mods.isCtrlDown() ? kCommandModifier : 0);
}

HostEvent MouseEventFromJuce(const LayoutView& view, const juce::MouseEvent& e, HostEvent::Type type)
{
    HostEvent h;
    h.type = type;
    // JUCE's modifier flags do not include the space bar, so it comes from the host's own key
    // state.
    h.modifiers = ModifiersFromJuce(e.mods) | (IsSpaceKeyPressed() ? kSpaceHeld : 0);
    const PMRect b = view.GetBounds();
    // The component's origin is the top left of the view's bounds: with b.left 100, a mouse x of
    // 20 is window x 120.
    h.global = view.WindowToGlobal({b.left + e.position.x, b.top + e.position.y});
    return h;
}

HostEvent KeyDownFromJuce(const juce::KeyPress& key)
{
    HostEvent h;
    h.type = HostEvent::kKeyDown;
    h.key = VirtualKeyFromJuce(key.getKeyCode());
    h.character = static_cast<wchar_t>(key.getTextCharacter());
    h.modifiers = ModifiersFromJuce(key.getModifiers());
    return h;
}

void SendJuceMouse(LayoutView* view, const juce::MouseEvent& e, HostEvent::Type type)
{
    HostEvent h = MouseEventFromJuce(*view, e, type);
    // Event types other than these three are dropped.
    if (type == HostEvent::kLButtonDown) static_cast<void>(TrackerSession::MouseDown(view, h));
    else if (type == HostEvent::kMouseDrag) TrackerSession::MouseDrag(h);
    else if (type == HostEvent::kLButtonUp) TrackerSession::MouseUp(h);
}

bool SendJuceKey(const juce::KeyPress& key) { return TrackerSession::Key(KeyDownFromJuce(key)); }

void SendJuceKeyState()
{
    // Only a mismatch sends a key up: the host still has space as pressed while the keyboard no
    // longer does. Once the host's state is cleared, further calls send nothing.
    if (IsSpaceKeyPressed() && !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey)) {
        HostEvent up;
        up.type = HostEvent::kKeyUp;
        up.key = kVirtualSpaceKey;
        up.modifiers = ModifiersFromJuce(juce::ModifierKeys::getCurrentModifiers());
        static_cast<void>(TrackerSession::Key(up));
    }
}

juce::MouseCursor JuceCursorFor(int32_t modalCursor)
{
    return modalCursor == 0 ? juce::MouseCursor::NormalCursor : juce::MouseCursor::CrosshairCursor;
}

} // namespace host
