// The union of the feedback shapes' stroke bounds that the overlay sprites report.
#pragma once
#include "ui/LayoutView.h"

#include <algorithm>
#include <limits>

struct OvSpriteBounds {
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    double right = -std::numeric_limits<double>::max();
    double bottom = -std::numeric_limits<double>::max();

    void Add(double x, double y, double w, double h)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    }
    // The union (pasteboard) in the view's coordinates; empty when nothing was added.
    host::PMRect InView(const host::LayoutView* view) const
    {
        if (!view || right < left || bottom < top)
            return {};
        const host::PMPoint a = view->PasteboardToView({left, top});
        const host::PMPoint b = view->PasteboardToView({right, bottom});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
};
