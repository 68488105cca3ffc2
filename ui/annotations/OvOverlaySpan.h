// The rectangles the overlay trackers drag out (bands, notes, regions).
#pragma once

// The smaller of two coordinates `a` and `b` and their distance; `b` counts as the smaller
// only when it lies below `a` by more than 1e-8.
inline void OvOverlaySpan(double a, double b, double& low, double& size)
{
    if (b < a - 1e-8) {
        low = b;
        size = a - b;
    } else {
        low = a;
        size = b - a;
    }
}
