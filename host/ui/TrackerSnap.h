// Snapping of tracked points: to a grid of pasteboard units while on. The host hands its
// snapping to each tracker it sets up; a tracker may turn it off for its drag (the
// tracking session sets it back when the drag ends).
#pragma once

#include "core/Geometry.h"

#include <cmath>

namespace host {

class TrackerSnap {
public:
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool on) { mEnabled = on; }
    double GetGrid() const { return mGrid; }
    // A grid of 0 or less snaps nothing.
    void SetGrid(double grid) { mGrid = grid; }
    PMPoint Snap(PMPoint p) const
    {
        if (!mEnabled || mGrid <= 0) return p;
        return {std::round(p.x / mGrid) * mGrid, std::round(p.y / mGrid) * mGrid};
    }

private:
    bool mEnabled = true;
    double mGrid = 0;
};

} // namespace host
