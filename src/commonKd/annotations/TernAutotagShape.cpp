/*
 * Holds what the autotag shapes have in common: the stored record, the bounds and the resizing by
 * handles. A drag begins with GetPlaceData, and DragHandle then works out the rectangle from that
 * start and the offset from it, not from the previous step, so repeated calls do not add up. Sizes
 * may turn negative on the way; GetBounds returns a positive rectangle, while Normalize changes
 * the shape itself.
 */
#include "annotations/TernAutotagShape.h"

#include "annotations/OvAnnotRect.h"

#include <cmath>

bool TernAutotagShape::Write(OvSerializer& out)
{
    // The order of the fields is the stored format: mSecondValue stands before mSpreadId and
    // mFirstValue after it. Read has to follow the same order.
    return out.WriteInt32(mKind) && out.WriteUInt32(kVersion) && out.WriteUInt32(mRegionId) &&
           out.WriteUInt32(mSecondValue) && out.WriteUInt32(mSpreadId) && out.WriteUInt32(mFirstValue) &&
           out.WriteDouble(mX) && out.WriteDouble(mY) && out.WriteDouble(mWidth) && out.WriteDouble(mHeight) &&
           out.WriteDouble(mColour.r) && out.WriteDouble(mColour.g) && out.WriteDouble(mColour.b) &&
           out.WriteDouble(mColour.a);
}

bool TernAutotagShape::Read(OvSerializer& in)
{
    int32_t storedKind = 0;
    uint32_t version = 0;
    if (!(in.ReadInt32(storedKind) && in.ReadUInt32(version) && in.ReadUInt32(mRegionId) &&
          in.ReadUInt32(mSecondValue) && in.ReadUInt32(mSpreadId) && in.ReadUInt32(mFirstValue) &&
          in.ReadDouble(mX) && in.ReadDouble(mY) && in.ReadDouble(mWidth) && in.ReadDouble(mHeight) &&
          in.ReadDouble(mColour.r) && in.ReadDouble(mColour.g) && in.ReadDouble(mColour.b) &&
          in.ReadDouble(mColour.a)))
        return false;
    // The limit applies to the absolute value, so -1e7 and 1e7 still pass, and a negative size is
    // accepted.
    auto placeable = [](double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; };
    return placeable(mX) && placeable(mY) && placeable(mWidth) && placeable(mHeight) && std::isfinite(mColour.r) &&
           std::isfinite(mColour.g) && std::isfinite(mColour.b) && std::isfinite(mColour.a);
}

void TernAutotagShape::CopyStoredFieldsTo(TernAutotagShape& to) const
{
    // The kind and the selected flag are not copied; the target keeps its own.
    to.mX = mX;
    to.mY = mY;
    to.mWidth = mWidth;
    to.mHeight = mHeight;
    to.mColour = mColour;
    to.mRegionId = mRegionId;
    to.mSpreadId = mSpreadId;
    to.mFirstValue = mFirstValue;
    to.mSecondValue = mSecondValue;
}

bool TernAutotagShape::HitTest(double, double, int32_t& handle)
{
    handle = 0;
    return false;
}

void TernAutotagShape::Normalize()
{
    OvAnnotMakePositive(mX, mY, mWidth, mHeight);
}

void TernAutotagShape::GetBounds(double& x, double& y, double& w, double& h)
{
    x = mX;
    y = mY;
    w = mWidth;
    h = mHeight;
    OvAnnotMakePositive(x, y, w, h);
}

void TernAutotagShape::GetStrokeBounds(double& x, double& y, double& w, double& h)
{
    GetBounds(x, y, w, h);
    OvAnnotGrow(x, y, w, h, 3);
}

OvAnnotPlaceData TernAutotagShape::GetPlaceData()
{
    OvAnnotPlaceData place;
    GetBounds(place.bounds.x, place.bounds.y, place.bounds.width, place.bounds.height);
    place.position = OvAnnotPoint(mX, mY);
    return place;
}

void TernAutotagShape::DragHandle(double dx, double dy, int32_t handle, const OvAnnotPlaceData& start)
{
    const double px = start.position.x, py = start.position.y;
    const double w0 = start.bounds.width, h0 = start.bounds.height;
    switch (handle) {
    // Moving the left edge changes x and width together, which keeps the right edge in place: from
    // x 10 and width 100, a dx of 30 gives x 40 and width 70, still ending at 110. A dx of 120
    // gives width -20.
    case 1: mX = px + dx; mWidth = w0 - dx; mY = py + dy; mHeight = h0 - dy; break;
    case 2: mY = py + dy; mHeight = h0 - dy; break;
    case 3: mWidth = w0 + dx; mY = py + dy; mHeight = h0 - dy; break;
    case 4: mX = px + dx; mWidth = w0 - dx; break;
    case 5: mWidth = w0 + dx; break;
    case 6: mX = px + dx; mWidth = w0 - dx; mHeight = h0 + dy; break;
    case 7: mHeight = h0 + dy; break;
    case 8: mWidth = w0 + dx; mHeight = h0 + dy; break;
    case 9: SetPosition(px + dx, py + dy); break;
    default: break;
    }
}
