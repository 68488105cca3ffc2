/*
 * Maps a spread rectangle to the front view's window and marks it for redraw. The rectangle is
 * taken to belong to the view's current spread, whichever spread the caller had in mind.
 */
#include "OvOverlayInvalidate.h"

#include "model/Layout.h"
#include "ui/LayoutView.h"

void OvInvalidateSpreadRect(host::Database* db, double x, double y, double w, double h)
{
    host::LayoutView* view = host::LayoutView::Front();
    if (!view || !db || view->GetDataBase() != db)
        return;
    const host::UID spread = view->GetCurrentSpread();
    if (spread == host::kInvalidUID)
        return;
    const host::PMMatrix toPasteboard = host::Geometry::InnerToPasteboard(db, spread);
    const host::PMPoint a = toPasteboard.Transform(host::PMPoint{x, y});
    // The extra unit makes (10, 20, 30, 5) reach to (41, 26).
    const host::PMPoint b = toPasteboard.Transform(host::PMPoint{x + w + 1, y + h + 1});
    const host::PMRect pasteboard{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    view->Invalidate(view->PasteboardToWindow(pasteboard));
}
