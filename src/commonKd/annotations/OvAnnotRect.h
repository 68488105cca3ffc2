// A rectangle of the annotation shapes: corner and size, in spread coordinates.
#pragma once

struct OvAnnotRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const OvAnnotRect&, const OvAnnotRect&) = default;
};

// Turns a corner and a signed size into the top-left corner and a positive size.
inline void OvAnnotMakePositive(double& x, double& y, double& w, double& h)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
}

// Grows a rectangle by `margin` on every side.
inline void OvAnnotGrow(double& x, double& y, double& w, double& h, double margin)
{
    x -= margin;
    y -= margin;
    w += 2 * margin;
    h += 2 * margin;
}
