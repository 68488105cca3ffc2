// A colour of the annotation and autotag shapes: four components in 0..1.
#pragma once

struct OvAnnotColour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    friend bool operator==(const OvAnnotColour&, const OvAnnotColour&) = default;
};
