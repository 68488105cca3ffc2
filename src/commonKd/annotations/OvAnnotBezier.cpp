#include "annotations/OvAnnotBezier.h"

namespace {

constexpr uint32_t kSketchTailVersion = 1;
constexpr std::size_t kStoredPointSize = 16;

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
    return true;
}

void OvAnnotBezier::AddPoint(double x, double y)
{
    OvAnnotPoint p(x, y);
    if (!mPoints.empty() && mPoints.back() == p)
        return;
    NotifyLayer();
    mPoints.push_back(p);
}
