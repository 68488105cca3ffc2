/*
 * Turns JUCE's desktop-wide mouse events into the router's four calls. The constructor registers a
 * private listener with the desktop and the destructor takes it off again. In between a button
 * press becomes Press, a drag becomes Move or Escape and a release becomes Release, with points in
 * screen coordinates.
 */
#include "ui/PaletteDragMouse.h"

#include "ui/DragDropSource.h"
#include "ui/PaletteDragRouter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace host {

class PaletteDragMouse::Listener : public juce::MouseListener {
public:
    explicit Listener(PaletteDragRouter& router) : mRouter(router) {}

    void mouseDown(const juce::MouseEvent& e) override { mRouter.Press(Global(e), Modifiers(e.mods)); }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        // The key is polled here, so Escape takes effect at the next drag event; further drag
        // events with the key still down find nothing left to cancel.
        if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::escapeKey)) {
            mRouter.Escape();
            return;
        }
        mRouter.Move(Global(e));
    }
    void mouseUp(const juce::MouseEvent& e) override { mRouter.Release(Global(e)); }

private:
    static PMPoint Global(const juce::MouseEvent& e)
    {
        const juce::Point<float> p = e.getScreenPosition().toFloat();
        return {p.x, p.y};
    }
    static uint32_t Modifiers(const juce::ModifierKeys& mods)
    {
        return (mods.isShiftDown() ? DragMouseEvent::kShift : 0u) | (mods.isAltDown() ? DragMouseEvent::kOption : 0u) |
               (mods.isCtrlDown() ? DragMouseEvent::kCommand : 0u);
    }

    PaletteDragRouter& mRouter;
};

PaletteDragMouse::PaletteDragMouse(PaletteDragRouter& router) : mListener(std::make_unique<Listener>(router))
{
    juce::Desktop::getInstance().addGlobalMouseListener(mListener.get());
}

// The desktop holds a raw pointer, so it must let go before mListener is destroyed.
PaletteDragMouse::~PaletteDragMouse() { juce::Desktop::getInstance().removeGlobalMouseListener(mListener.get()); }

} // namespace host
