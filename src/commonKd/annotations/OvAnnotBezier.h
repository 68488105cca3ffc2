// A freehand sketch: the sampled points of a stroke (annotation kind 2). Tail of its
// record after the base record: uint32 version 1, uint32 point count n, n points
// (double x, double y). The smoothed curve is derived by the drawing code.
#pragma once
#include "annotations/OvAnnotPoint.h"
#include "annotations/OvAnnotShape.h"

#include <vector>

class OvAnnotBezier : public OvAnnotShape {
public:
    // A sketch at (x, y) whose one point is (x, y).
    OvAnnotBezier(double x, double y) : OvAnnotShape(kSketch, x, y), mPoints{OvAnnotPoint(x, y)} {}

    [[nodiscard]] bool Write(OvSerializer& out) override;
    // The points are replaced only when every one of them was read.
    [[nodiscard]] bool Read(OvSerializer& in) override;

    const std::vector<OvAnnotPoint>& GetPoints() const { return mPoints; }
    // Appends (x, y) unless it equals the last point.
    void AddPoint(double x, double y);

private:
    std::vector<OvAnnotPoint> mPoints;
};
