// Navigation of a layout view by keys and the mouse wheel: the zoom steps, the key table
// and the wheel's rules. The view's component hands it the keys that no key handler
// consumed and every wheel move over the view; every move goes through the view's own
// calls (ScrollBy, ZoomAround, SetZoom, CenterOn), as scripted navigation does.
//
// Keys (shift does not matter):
//   Page Up / Page Down     a view's height less a tenth, up or down
//   Home / End              the top of the board / its bottom
//   Ctrl + Plus (= too)     the next zoom step, around the view's centre
//   Ctrl + Minus            the zoom step before
//   Ctrl + 0                fits the current page in the view
//   Alt + Ctrl + 0          fits the current spread
// The wheel scrolls up and down, sideways with shift, and with Ctrl zooms a step per move
// around the pointer. Main thread only.
#pragma once

#include "core/Geometry.h"

#include <string>

namespace juce {
class KeyPress;
}

namespace host {

class LayoutView;

class LayoutViewNavigation {
public:
    // View pixels a wheel move of 1 (JUCE's unit) scrolls: a notch (50/256) is 50 pixels.
    static constexpr double kWheelPixels = 256;
    // View pixels left around a page or spread that fits the view.
    static constexpr double kFitMargin = 24;

    // The zoom step after `zoom` (`direction` > 0) or before it (< 0), among 5 % .. 4000 %;
    // `zoom` itself at either end.
    static double NextZoom(double zoom, int direction);
    // Zooms so that a pasteboard area fills the view less kFitMargin, centred on it.
    static void Fit(LayoutView& view, const PMRect& pasteboard);
    // The current page's or spread's pages' area; empty when there is none.
    static PMRect CurrentPageArea(const LayoutView& view);
    static PMRect CurrentSpreadArea(const LayoutView& view);
    // True when `key` is one of the table's, after moving the view.
    static bool Key(LayoutView& view, const juce::KeyPress& key);
    // A wheel move at view point `at`; `modifiers` as host modifier bits.
    static void Wheel(LayoutView& view, PMPoint at, double deltaX, double deltaY, uint32_t modifiers);
    // The zoom as a person reads it: "100%", "33.3%".
    static std::string ZoomText(double zoom);
};

} // namespace host
