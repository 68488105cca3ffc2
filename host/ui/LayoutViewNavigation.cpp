/*
 * Looks up a key press in a fixed table, or reads a wheel move's modifiers, and turns it into a
 * scroll, a zoom step or a fit on the layout view passed in. Nothing is kept between calls: the
 * result is worked out from the view's present zoom, scroll and bounds. A fit first finds an area
 * on the pasteboard, which may be empty, and then zooms and centres on it.
 */
#include "ui/LayoutViewNavigation.h"

#include "model/Layout.h"
#include "ui/LayoutView.h"
#include "ui/VirtualKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace host {

namespace {

// Percent.
constexpr double kZoomSteps[] = {5,   8.33, 12.5, 25,  33.33, 50,  66.67, 75,   100,  125,  150,
                                 200, 300,  400,  500, 600,   800, 1200,  1600, 2400, 3200, 4000};

enum class NavAction { kPageUp, kPageDown, kHome, kEnd, kZoomIn, kZoomOut, kFitPage, kFitSpread };

struct NavKey {
    int code;          // juce::KeyPress key code
    uint32_t modifiers; // command and option bits that must be down, and no others
    NavAction action;
};

const NavKey* FindNavKey(int code, uint32_t modifiers)
{
    static const NavKey keys[] = {
        {juce::KeyPress::pageUpKey, 0, NavAction::kPageUp},
        {juce::KeyPress::pageDownKey, 0, NavAction::kPageDown},
        {juce::KeyPress::homeKey, 0, NavAction::kHome},
        {juce::KeyPress::endKey, 0, NavAction::kEnd},
        {'+', kCommandModifier, NavAction::kZoomIn},
        {'=', kCommandModifier, NavAction::kZoomIn},
        {juce::KeyPress::numberPadAdd, kCommandModifier, NavAction::kZoomIn},
        {'-', kCommandModifier, NavAction::kZoomOut},
        {juce::KeyPress::numberPadSubtract, kCommandModifier, NavAction::kZoomOut},
        {'0', kCommandModifier, NavAction::kFitPage},
        {juce::KeyPress::numberPad0, kCommandModifier, NavAction::kFitPage},
        {'0', kCommandModifier | kOptionModifier, NavAction::kFitSpread},
        {juce::KeyPress::numberPad0, kCommandModifier | kOptionModifier, NavAction::kFitSpread},
    };
    // Other bits are dropped, so shift, which many keyboards need for '+', does not spoil the
    // match. These two must match exactly: Alt with Page Up finds nothing.
    const uint32_t held = modifiers & (kCommandModifier | kOptionModifier);
    for (const NavKey& k : keys)
        if (k.code == code && k.modifiers == held) return &k;
    return nullptr;
}

// ZoomAround takes a view point, so the centre is half the size, without the bounds' own offset.
PMPoint NavViewCentre(const LayoutView& view)
{
    const PMRect b = view.GetBounds();
    return {b.Width() / 2, b.Height() / 2};
}

} // namespace

double LayoutViewNavigation::NextZoom(double zoom, int direction)
{
    const double percent = zoom * 100;
    // Percent points of slack, so that rounding does not make a zoom already on a step find that
    // step again: from 0.3333 upwards the first step above 33.34 is 50, which gives 0.5.
    constexpr double eps = 0.01;
    if (direction > 0) {
        for (double step : kZoomSteps)
            if (step > percent + eps) return step / 100;
    } else if (direction < 0) {
        // Backwards, so that the first smaller step is the nearest one: 110 % gives 100 %.
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
            if (*it < percent - eps) return *it / 100;
    }
    // Reached beyond the last step in either direction, and for direction 0.
    return std::clamp(zoom, LayoutView::kMinZoom, LayoutView::kMaxZoom);
}

void LayoutViewNavigation::Fit(LayoutView& view, const PMRect& area)
{
    // An empty area, as without a current page, leaves the view as it is.
    if (area.IsEmpty()) return;
    const PMRect b = view.GetBounds();
    // In a view of 48 pixels or less the margins would leave nothing, and the zoom would be zero
    // or negative; at least 1 pixel counts.
    const double w = std::max(1.0, b.Width() - 2 * kFitMargin), h = std::max(1.0, b.Height() - 2 * kFitMargin);
    // The tighter direction decides: a 1048 x 848 view leaves 1000 x 800, so an area of 500 x 1000
    // gives min(2, 0.8) = 0.8. Centring comes second, so that it is done at the final zoom.
    view.SetZoom(std::min(w / area.Width(), h / area.Height()));
    view.CenterOn(area.Center());
}

PMRect LayoutViewNavigation::CurrentPageArea(const LayoutView& view)
{
    Database* db = view.GetDataBase();
    auto* page = db ? db->Get<Page>(view.GetCurrentPage()) : nullptr;
    auto* spread = page ? db->Get<Spread>(page->GetSpread()) : nullptr;
    if (!spread) return {};
    // Inner bounds go through the page's place in its spread, then the spread's place on the
    // pasteboard.
    return (page->InnerToParent() * spread->SpreadToPasteboard()).Transform(page->InnerBounds());
}

PMRect LayoutViewNavigation::CurrentSpreadArea(const LayoutView& view)
{
    return view.PagesArea(view.GetCurrentSpread());
}

// A table key counts as handled even when it changes nothing, such as a fit without a current
// page.
bool LayoutViewNavigation::Key(LayoutView& view, const juce::KeyPress& key)
{
    const uint32_t modifiers = (key.getModifiers().isCtrlDown() ? kCommandModifier : 0) |
                               (key.getModifiers().isAltDown() ? kOptionModifier : 0);
    const NavKey* nav = FindNavKey(key.getKeyCode(), modifiers);
    if (!nav) return false;
    const double height = view.GetBounds().Height();
    // Finite, with headroom before sums overflow; ClampScroll brings it back to the end of the
    // range.
    constexpr double kFar = std::numeric_limits<double>::max() / 4;
    switch (nav->action) {
    case NavAction::kPageUp: view.ScrollBy({0, -height * 0.9}); break;
    case NavAction::kPageDown: view.ScrollBy({0, height * 0.9}); break;
    case NavAction::kHome: view.ScrollTo(view.ClampScroll({view.GetScroll().x, -kFar})); break;
    case NavAction::kEnd: view.ScrollTo(view.ClampScroll({view.GetScroll().x, kFar})); break;
    case NavAction::kZoomIn: view.ZoomAround(NextZoom(view.GetZoom(), 1), NavViewCentre(view)); break;
    case NavAction::kZoomOut: view.ZoomAround(NextZoom(view.GetZoom(), -1), NavViewCentre(view)); break;
    case NavAction::kFitPage: Fit(view, CurrentPageArea(view)); break;
    case NavAction::kFitSpread: Fit(view, CurrentSpreadArea(view)); break;
    }
    return true;
}

void LayoutViewNavigation::Wheel(LayoutView& view, PMPoint at, double deltaX, double deltaY, uint32_t modifiers)
{
    if (modifiers & kCommandModifier) {
        // A sideways delta counts only when there is no vertical one. Its size is ignored: a move
        // is one step.
        const double delta = deltaY != 0 ? deltaY : deltaX;
        if (delta != 0) view.ZoomAround(NextZoom(view.GetZoom(), delta > 0 ? 1 : -1), at);
        return;
    }
    // Wheel up (a positive delta) shows what is above; with shift, what is left.
    if (modifiers & kShiftModifier) view.ScrollBy({-(deltaX + deltaY) * kWheelPixels, 0});
    else view.ScrollBy({-deltaX * kWheelPixels, -deltaY * kWheelPixels});
}

std::string LayoutViewNavigation::ZoomText(double zoom)
{
    const double percent = zoom * 100;
    char text[32];
    // Close to a whole number the decimal is dropped: 99.97 reads "100%", 33.33 reads "33.3%".
    if (std::fabs(percent - std::round(percent)) < 0.05) std::snprintf(text, sizeof text, "%.0f%%", percent);
    else std::snprintf(text, sizeof text, "%.1f%%", percent);
    return text;
}

} // namespace host
