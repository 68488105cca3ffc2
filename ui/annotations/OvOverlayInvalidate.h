// Redrawing part of a spread's overlays in the front layout view.
#pragma once
#include "core/HostIds.h"

// Invalidates the rectangle (x, y, w, h) of the spread the front layout view shows, when
// that view shows `db`'s document (its corners (x, y) and (x + w + 1, y + h + 1) through
// the spread's inner-to-pasteboard and the view's pasteboard-to-window transforms).
// Nothing without a front view.
void OvInvalidateSpreadRect(host::Database* db, double x, double y, double w, double h);
