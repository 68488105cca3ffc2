// The selection as the layout view shows it on the screen: a selected text range
// highlighted and a caret as a line, selected page items with their bounding box and its
// eight handles, and the selection tool's marquee while it is dragged. Drawn over the
// view's content by its screen component (view snapshots show none of it); the view is
// repainted when the selection changes. Main thread only.
#pragma once

#include "core/Geometry.h"

#include <memory>

namespace host {

class GraphicsPort;
class LayoutView;

namespace SelectionHighlight {

// The rectangle spanned by two points, in any order.
PMRect Span(PMPoint a, PMPoint b);
// The marquee (pasteboard) of the drag in `view`; cleared when the drag ends.
void SetMarquee(LayoutView* view, const PMRect& marquee);
void ClearMarquee(LayoutView* view);

// Draws the front document's selection and the marquee into `port`, whose transformation
// maps `view`'s window coordinates.
void Paint(LayoutView& view, GraphicsPort& port);

// Repaints `view` whenever the selection manager's selection changes, while the object
// lives.
class Follower {
public:
    explicit Follower(LayoutView* view);
    ~Follower();
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace SelectionHighlight

} // namespace host
