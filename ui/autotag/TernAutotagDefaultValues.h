// The values new autotag regions take: columns (vertical) or rows, cell count, order and
// colour, the colour kept as four components (0..1) and as an ARGB word (component x 255,
// truncated; word bytes / 255 back). They live in the session preferences: vertical is
// the preferences' region-horizontal flag (true: columns), the others their region cell
// count, colour and order. Main thread only.
#pragma once

#include <cstdint>

class TernAutotagDefaultValues {
public:
    // The process's values, loaded from the session preferences on first use.
    static TernAutotagDefaultValues& Instance();

    // One row, order 1, opaque black, until loaded.
    TernAutotagDefaultValues() = default;

    // From the session preferences; nothing changes without them.
    void Load();
    // Into the session preferences (directly, no command); nothing without them.
    void Save();

    // Keeps `argb` and sets the components from its bytes.
    void SetColour(uint32_t argb);
    void SetComponents(double r, double g, double b, double a);

    bool vertical = false;
    int32_t cellCount = 1;
    int32_t order = 1;
    double red = 0, green = 0, blue = 0, alpha = 1;
    uint32_t colour = 0xFF000000u;
};
