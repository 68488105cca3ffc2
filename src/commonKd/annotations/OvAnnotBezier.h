// A freehand sketch: the sampled points of a stroke (annotation kind 2). Tail of its
// record after the base record: uint32 version 1, uint32 point count n, n points
// (double x, double y).
//
// The drawn curve is smoothed through the points: each inner point gets an incoming and
// an outgoing control point on the parallel to the chord of its neighbours, half the
// projected neighbour distance away. The first and last segments are quadratic (one
// control point), the others cubic. With n >= 3 points the control points and the
// curve's exact bounds are kept for the current points; with fewer they keep their
// previous values (none and 0 for a new sketch). AddPoint updates both in constant time.
#pragma once
#include "annotations/OvAnnotPoint.h"
#include "annotations/OvAnnotShape.h"

#include <vector>

class OvAnnotBezier : public OvAnnotShape {
public:
    // A sketch at (x, y) whose one point is (x, y).
    OvAnnotBezier(double x, double y) : OvAnnotShape(kSketch, x, y), mPoints{OvAnnotPoint(x, y)} {}

    [[nodiscard]] bool Write(OvSerializer& out) override;
    // The points are replaced only when every one of them was read; a count the bytes
    // left cannot hold is refused before anything is allocated.
    [[nodiscard]] bool Read(OvSerializer& in) override;

    // The curve in the line colour and width; nothing but colour and width below 3 points.
    void Draw(OvDrawContext& context) override;
    // Handle 9 inside the stroke bounds (edges included); a box test.
    bool HitTest(double x, double y, int32_t& handle) override;
    // The bounds grown by max(line width, 6).
    void GetStrokeBounds(double& x, double& y, double& w, double& h) override;
    // The curve's bounds.
    void GetBounds(double& x, double& y, double& w, double& h) override;
    // Moves the position and every point.
    void MoveBy(double dx, double dy) override;
    // Moves by the difference from the current position.
    void SetPosition(double x, double y) override;

    const std::vector<OvAnnotPoint>& GetPoints() const { return mPoints; }
    // 2 x (n - 2) control points: incoming, then outgoing, of each inner point.
    const std::vector<OvAnnotPoint>& GetControlPoints() const { return mControls; }
    // Appends (x, y) unless it equals the last point.
    void AddPoint(double x, double y);
    // Recomputes every control point and the bounds from the points (nothing below 3).
    void ComputeControlPoints();

private:
    // The control points of inner point i, appended.
    void AppendControls(size_t i);
    // The bounds of the stable segments (the first and the cubic ones) plus the last.
    void ComputeBounds();
    // Adds cubic segment i (from point i - 1 to point i) to the stable bounds.
    void AddCubicToStable(size_t i);

    std::vector<OvAnnotPoint> mPoints;
    std::vector<OvAnnotPoint> mControls;
    double mLeft = 0;
    double mTop = 0;
    double mRight = 0;
    double mBottom = 0;
    // The bounds of the segments that later points do not change.
    double mStableLeft = 0;
    double mStableTop = 0;
    double mStableRight = 0;
    double mStableBottom = 0;
};
