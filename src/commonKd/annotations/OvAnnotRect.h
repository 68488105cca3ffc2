// A rectangle of the annotation shapes: corner and size, in spread coordinates.
#pragma once

struct OvAnnotRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const OvAnnotRect&, const OvAnnotRect&) = default;
};
