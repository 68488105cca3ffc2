// A point of a freehand sketch, in spread coordinates.
#pragma once
#include "OvSerializer.h"

class OvAnnotPoint : public OvSerializable {
public:
    OvAnnotPoint() = default;
    OvAnnotPoint(double x, double y) : x(x), y(y) {}

    [[nodiscard]] bool Write(OvSerializer& out) override { return out.WriteDouble(x) && out.WriteDouble(y); }
    [[nodiscard]] bool Read(OvSerializer& in) override { return in.ReadDouble(x) && in.ReadDouble(y); }

    // Differ when either coordinate differs (a NaN coordinate always differs).
    friend bool operator==(const OvAnnotPoint& a, const OvAnnotPoint& b) { return a.x == b.x && a.y == b.y; }

    double x = 0;
    double y = 0;
};
