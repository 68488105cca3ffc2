/*
 * Keeps a freehand stroke's points together with the smoothed curve through them, its bounding box
 * and its record. The curve data is derived: Read and MoveBy change the points and rebuild all
 * control points, while AddPoint normally extends them by one inner point. The box has two parts:
 * stable bounds cover the segments that later points leave alone, and the last segment is merged
 * in afterwards, because the next point reshapes it. Draw, the bounds and the hit test use these
 * stored results, so code that changes mPoints must bring them up to date.
 */
#include "annotations/OvAnnotBezier.h"

#include "annotations/OvAnnotRect.h"
#include "annotations/OvDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kSketchTailVersion = 1;
// Two doubles of 8 bytes. Read divides the bytes left by it: 40 bytes can hold 2 points, so a
// count of 3 is refused.
constexpr std::size_t kStoredPointSize = 16;
constexpr double kSketchMinStroke = 6;

struct SketchRange {
    double lo;
    double hi;
    void Add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// The range of a quadratic Bezier coordinate (p0, c, p2).
SketchRange QuadRange(double p0, double c, double p2)
{
    SketchRange r{std::min(p0, p2), std::max(p0, p2)};
    const double q = p0 - 2 * c + p2;
    // The derivative is zero at t = (p0 - c) / q. For 0, 10, 0, q is -20 and t is 0.5, which gives
    // 5: the range is 0 to 5, not up to the control value 10. With q 0 the coordinate is linear in
    // t and its ends are the range.
    if (q != 0) {
        const double t = (p0 - c) / q;
        if (t >= 0 && t <= 1)
            r.Add((1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * c + t * t * p2);
    }
    return r;
}

// The range of a cubic Bezier coordinate (p0, p1, p2, p3): its ends and the roots of
// the derivative inside [0, 1].
SketchRange CubicRange(double p0, double p1, double p2, double p3)
{
    SketchRange r{std::min(p0, p3), std::max(p0, p3)};
    const double g = 3 * p1 - p0 - 3 * p2 + p3;
    const double d = p1 * p1 - (p2 - p3) * p0 - (p2 + p3) * p1 + p2 * p2;
    if (g == 0 || d < 0)
        return r;
    const double s = std::sqrt(d);
    // For 0, 10, -10, 0, g is 60 and d is 300: the roots are about 0.21 and 0.79, and the range
    // becomes about -2.89 to 2.89.
    for (double t : {(2 * p1 - p0 - p2 - s) / g, (2 * p1 - p0 - p2 + s) / g}) {
        if (!(t >= 0 && t <= 1))
            continue;
        const double u = 1 - t;
        r.Add(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
    return r;
}

} // namespace

bool OvAnnotBezier::Write(OvSerializer& out)
{
    if (!OvAnnotShape::Write(out) || !out.WriteUInt32(kSketchTailVersion) ||
        !out.WriteUInt32(static_cast<uint32_t>(mPoints.size())))
        return false;
    for (OvAnnotPoint& p : mPoints)
        if (!p.Write(out))
            return false;
    return true;
}

bool OvAnnotBezier::Read(OvSerializer& in)
{
    uint32_t version = 0;
    uint32_t count = 0;
    if (!OvAnnotShape::Read(in) || !in.ReadUInt32(version) || !in.ReadUInt32(count))
        return false;
    // A count beyond the data left cannot be read: fail before allocating for it.
    if (count > in.Remaining() / kStoredPointSize)
        return false;
    std::vector<OvAnnotPoint> points(count);
    for (OvAnnotPoint& p : points)
        if (!p.Read(in))
            return false;
    NotifyLayer();
    mPoints = std::move(points);
    ComputeControlPoints();
    return true;
}

void OvAnnotBezier::AddPoint(double x, double y)
{
    OvAnnotPoint p(x, y);
    if (!mPoints.empty() && mPoints.back() == p)
        return;
    NotifyLayer();
    mPoints.push_back(p);
    const size_t n = mPoints.size();
    if (n < 3)
        return;
    // Before this point there were n - 1 points with 2 * (n - 3) control points, so n = 5 expects
    // 4. The third point needs its own test: 0 control points would match, yet no stable bounds
    // exist to extend.
    if (n == 3 || mControls.size() != 2 * (n - 3)) {
        ComputeControlPoints();
        return;
    }
    // Only the new inner point n - 2 gains control points, and only the segment before it
    // becomes cubic; the last segment is recomputed with the bounds.
    AppendControls(n - 2);
    AddCubicToStable(n - 2);
    ComputeBounds();
}

// Needs a neighbour on both sides of i and must be called with i ascending from 1, since the
// position in mControls is the index: incoming at 2i - 2, outgoing at 2i - 1. For neighbours (0,
// 0) and (20, 0) around (10, 10), the control points are (5, 10) and (15, 10).
void OvAnnotBezier::AppendControls(size_t i)
{
    const OvAnnotPoint& a = mPoints[i - 1];
    const OvAnnotPoint& b = mPoints[i];
    const OvAnnotPoint& c = mPoints[i + 1];
    double tx = c.x - a.x;
    double ty = c.y - a.y;
    const double len = std::sqrt(tx * tx + ty * ty);
    if (len != 0) {
        tx /= len;
        ty /= len;
    } else {
        // Both neighbours coincide, so there is no direction; both control points then fall on b
        // itself.
        tx = ty = 0;
    }
    // The absolute value keeps the incoming point behind b and the outgoing one ahead of it, even
    // where the stroke doubles back.
    const double in = std::fabs((b.x - a.x) * tx + (b.y - a.y) * ty);
    const double out = std::fabs((c.x - b.x) * tx + (c.y - b.y) * ty);
    mControls.emplace_back(b.x - tx * in * 0.5, b.y - ty * in * 0.5);
    mControls.emplace_back(b.x + tx * out * 0.5, b.y + ty * out * 0.5);
}

void OvAnnotBezier::ComputeControlPoints()
{
    const size_t n = mPoints.size();
    if (n < 3)
        return;
    mControls.clear();
    mControls.reserve(2 * (n - 2));
    for (size_t i = 1; i + 1 < n; ++i)
        AppendControls(i);
    // The first segment: P0 to P1 through the incoming control point of P1.
    const SketchRange rx = QuadRange(mPoints[0].x, mControls[0].x, mPoints[1].x);
    const SketchRange ry = QuadRange(mPoints[0].y, mControls[0].y, mPoints[1].y);
    // Assigned, not merged, so nothing of an earlier curve's box survives a rebuild.
    mStableLeft = rx.lo;
    mStableRight = rx.hi;
    mStableTop = ry.lo;
    mStableBottom = ry.hi;
    for (size_t i = 2; i + 1 < n; ++i)
        AddCubicToStable(i);
    ComputeBounds();
}

// Valid from i = 2, once the control points of i - 1 and i exist: segment 2 uses mControls[1] and
// mControls[2].
void OvAnnotBezier::AddCubicToStable(size_t i)
{
    const OvAnnotPoint& p0 = mPoints[i - 1];
    const OvAnnotPoint& c1 = mControls[2 * i - 3];
    const OvAnnotPoint& c2 = mControls[2 * i - 2];
    const OvAnnotPoint& p3 = mPoints[i];
    const SketchRange rx = CubicRange(p0.x, c1.x, c2.x, p3.x);
    const SketchRange ry = CubicRange(p0.y, c1.y, c2.y, p3.y);
    mStableLeft = std::min(mStableLeft, rx.lo);
    mStableRight = std::max(mStableRight, rx.hi);
    mStableTop = std::min(mStableTop, ry.lo);
    mStableBottom = std::max(mStableBottom, ry.hi);
}

void OvAnnotBezier::ComputeBounds()
{
    const size_t n = mPoints.size();
    if (n < 3)
        return;
    // The last segment: P(n-2) to P(n-1) through the outgoing control point of P(n-2).
    const OvAnnotPoint& c = mControls[2 * n - 5];
    const SketchRange rx = QuadRange(mPoints[n - 2].x, c.x, mPoints[n - 1].x);
    const SketchRange ry = QuadRange(mPoints[n - 2].y, c.y, mPoints[n - 1].y);
    // Starts from the stable box and not from the previous result, so the box can shrink when a
    // new point reshapes the old last segment.
    mLeft = std::min(mStableLeft, rx.lo);
    mRight = std::max(mStableRight, rx.hi);
    mTop = std::min(mStableTop, ry.lo);
    mBottom = std::max(mStableBottom, ry.hi);
}

void OvAnnotBezier::Draw(OvDrawContext& context)
{
    const OvAnnotColour& colour = GetLineColour();
    context.SetColour(colour.r, colour.g, colour.b, colour.a);
    context.SetLineWidth(GetLineWidth());
    const size_t n = mPoints.size();
    // The indices below rely on exactly two control points for each inner point. Four points draw
    // a quadratic, one cubic and a quadratic segment.
    if (n < 3 || mControls.size() != 2 * (n - 2))
        return;
    context.NewPath();
    context.MoveTo(mPoints[0].x, mPoints[0].y);
    context.CurveTo2(mControls[0].x, mControls[0].y, mPoints[1].x, mPoints[1].y);
    for (size_t i = 2; i + 1 < n; ++i) {
        const OvAnnotPoint& c1 = mControls[2 * i - 3];
        const OvAnnotPoint& c2 = mControls[2 * i - 2];
        context.CurveTo(c1.x, c1.y, c2.x, c2.y, mPoints[i].x, mPoints[i].y);
    }
    const OvAnnotPoint& last = mControls[2 * n - 5];
    context.CurveTo2(last.x, last.y, mPoints[n - 1].x, mPoints[n - 1].y);
    context.Stroke();
}

void OvAnnotBezier::GetBounds(double& x, double& y, double& w, double& h)
{
    x = mLeft;
    y = mTop;
    w = mRight - mLeft;
    h = mBottom - mTop;
}

void OvAnnotBezier::GetStrokeBounds(double& x, double& y, double& w, double& h)
{
    GetBounds(x, y, w, h);
    // Half the stroke lies on each side of the curve: width 10 adds 5 per side, while width 2
    // counts as 6 and adds 3.
    OvAnnotGrow(x, y, w, h, std::max(GetLineWidth(), kSketchMinStroke) / 2);
}

bool OvAnnotBezier::HitTest(double x, double y, int32_t& handle)
{
    handle = kNoHandle;
    double sx = 0, sy = 0, sw = 0, sh = 0;
    GetStrokeBounds(sx, sy, sw, sh);
    if (x >= sx && x <= sx + sw && y >= sy && y <= sy + sh) {
        handle = kBodyHandle;
        return true;
    }
    return false;
}

void OvAnnotBezier::MoveBy(double dx, double dy)
{
    // The setters come first because they tell the layer, which must hear of the move while the
    // points are still the old ones.
    SetX(GetX() + dx);
    SetY(GetY() + dy);
    for (OvAnnotPoint& p : mPoints) {
        p.x += dx;
        p.y += dy;
    }
    ComputeControlPoints();
}

// The base version would set only x and y and leave the points behind; DragHandle relies on this
// override to move the whole sketch.
void OvAnnotBezier::SetPosition(double x, double y) { MoveBy(x - GetX(), y - GetY()); }
