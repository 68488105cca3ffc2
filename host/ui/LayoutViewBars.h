// The layout view's scroll bars and zoom field, over the right and bottom edges of its
// component: the vertical bar down the right edge, the zoom field ("100%") at the bottom
// left and the horizontal bar right of it. The bars span the view's scroll range
// (LayoutView::ScrollRange) and show the visible area; moving one scrolls the view
// through LayoutView::ScrollTo. Main thread only.
#pragma once

#include <memory>

namespace juce {
class Component;
}

namespace host {

class LayoutView;

class LayoutViewBars {
public:
    static constexpr int kThickness = 14, kZoomFieldWidth = 56;

    // Adds the bars and the field to `parent` (the view's component), which they must not
    // outlive.
    LayoutViewBars(LayoutView* view, juce::Component& parent);
    ~LayoutViewBars();
    LayoutViewBars(const LayoutViewBars&) = delete;
    LayoutViewBars& operator=(const LayoutViewBars&) = delete;

    // Places them along the edges of a parent `width` x `height`.
    void Layout(int width, int height);
    // Shows the view's scroll range, visible area and zoom.
    void Update();

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace host
