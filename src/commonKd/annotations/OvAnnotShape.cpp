/*
 * Gives the shapes their common record, change notification and default behaviour. A stored shape
 * is made in two steps: its kind selects the class through NewOfKind, then the virtual Read starts
 * again at the kind and fills the fields. The setters report to the layer through NotifyLayer,
 * whereas Read assigns the base fields directly. The default drag goes through SetPosition, so a
 * derived shape with more geometry overrides that.
 */
#include "annotations/OvAnnotShape.h"

#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/OvDrawContext.h"
#include "OvPasswordVerifier.h"

#include <ctime>
#include <memory>

OvAnnotShape* OvAnnotShape::NewOfKind(int32_t kind)
{
    switch (kind) {
    case kTextNote:
        return new OvAnnotTextShape(0, 0, 0, 0);
    case kSketch:
        return new OvAnnotBezier(0, 0);
    // The select rectangle, kind 3, also ends here, so a record of that kind is never loaded.
    default:
        return nullptr;
    }
}

OvAnnotShape* OvAnnotShape::CreateFromStream(OvSerializer& in)
{
    uint32_t kind = 0;
    if (!in.ReadUInt32(kind))
        return nullptr;
    std::unique_ptr<OvAnnotShape> shape(NewOfKind(static_cast<int32_t>(kind)));
    if (!shape)
        return nullptr;
    // Steps back over the kind, because Read consumes it again. Without this every later field
    // would be read 4 bytes too far on.
    in.UnreadInt32();
    // A shape read in part would carry fields of nothing: none is answered.
    if (!shape->Read(in))
        return nullptr;
    return shape.release();
}

OvAnnotPlaceData OvAnnotShape::GetPlaceData()
{
    OvAnnotPlaceData place;
    // A virtual call, so the rectangle is the derived shape's own.
    GetBounds(place.bounds.x, place.bounds.y, place.bounds.width, place.bounds.height);
    place.position = OvAnnotPoint(mX, mY);
    return place;
}

void OvAnnotShape::Draw(OvDrawContext&) {}

void OvAnnotShape::DrawSelection(OvDrawContext& context)
{
    double x = 0, y = 0, w = 0, h = 0;
    GetBounds(x, y, w, h);
    context.SetRGB(0, 0, 1);
    context.SetLineWidth(0);
    context.FrameRect(x, y, x + w, y + h);
}

bool OvAnnotShape::HitTest(double, double, int32_t& handle)
{
    handle = kNoHandle;
    return false;
}

void OvAnnotShape::GetStrokeBounds(double& x, double& y, double& w, double& h) { x = y = w = h = 0; }

void OvAnnotShape::GetBounds(double& x, double& y, double& w, double& h) { x = y = w = h = 0; }

void OvAnnotShape::MoveBy(double, double) {}

void OvAnnotShape::SetPosition(double x, double y)
{
    SetX(x);
    SetY(y);
}

void OvAnnotShape::DragHandle(double dx, double dy, int32_t, const OvAnnotPlaceData& start)
{
    // The offset counts from the start of the drag, not from the last call: from x 100, offsets 5
    // and then 8 give 105 and then 108. The handle is ignored, so each one moves the shape.
    SetPosition(start.position.x + dx, start.position.y + dy);
}

bool OvAnnotShape::Write(OvSerializer& out)
{
    // A password an older version kept in the clear is stored as a verifier of it.
    if (!mLocalPassword.empty() && !OvPasswordVerifier::IsVerifier(mLocalPassword)) {
        // An empty result ends the write before its first byte, so the clear password does not
        // reach the record.
        std::wstring verifier = OvPasswordVerifier::Make(mLocalPassword);
        if (verifier.empty())
            return false;
        // Kept in the member, so the next Write finds a verifier and does not convert it a second
        // time.
        mLocalPassword = std::move(verifier);
    }
    // The field order must match Read. The current version is written whatever was read, so a
    // version 1 record becomes version 2 when saved.
    return out.WriteInt32(mKind) && out.WriteUInt32(kAnnotShapeVersion) && out.WriteUInt32(mFirstId) &&
           out.WriteUInt32(mSpreadUID) && out.WriteUInt32(mThirdId) && out.WriteUInt32(mOwnerId) &&
           out.WriteWString(mCreatedBy) && out.WriteInt64(mCreated) && out.WriteInt64(mModified) &&
           out.WriteDouble(mX) && out.WriteDouble(mY) && out.WriteDouble(mLineColour.r) &&
           out.WriteDouble(mLineColour.g) && out.WriteDouble(mLineColour.b) && out.WriteDouble(mLineColour.a) &&
           out.WriteDouble(mLineWidth) && out.WriteWString(mLocalPassword);
}

namespace {

// Version 1 records keep the times as 32-bit seconds.
bool ReadShapeTime(OvSerializer& in, uint32_t version, int64_t& time)
{
    if (version != 1)
        return in.ReadInt64(time);
    uint32_t seconds = 0;
    if (!in.ReadUInt32(seconds))
        return false;
    // Widened from unsigned, so values above 2147483647 stay positive.
    time = seconds;
    return true;
}

} // namespace

bool OvAnnotShape::Read(OvSerializer& in)
{
    int32_t storedKind = 0;
    uint32_t version = 0;
    // The chain stops at the first failure and fixes the field order. The stored kind goes to a
    // local, since the constructor has already set mKind.
    return in.ReadInt32(storedKind) && in.ReadUInt32(version) && in.ReadUInt32(mFirstId) &&
           in.ReadUInt32(mSpreadUID) && in.ReadUInt32(mThirdId) && in.ReadUInt32(mOwnerId) &&
           in.ReadWString(mCreatedBy) && ReadShapeTime(in, version, mCreated) &&
           ReadShapeTime(in, version, mModified) && in.ReadDouble(mX) && in.ReadDouble(mY) &&
           in.ReadDouble(mLineColour.r) && in.ReadDouble(mLineColour.g) && in.ReadDouble(mLineColour.b) &&
           in.ReadDouble(mLineColour.a) && in.ReadDouble(mLineWidth) && in.ReadWString(mLocalPassword);
}

void OvAnnotShape::NotifyLayer()
{
    // A shape outside a layer has a null pointer here and changes silently.
    if (mLayer)
        mLayer->NotifyChanged();
}

void OvAnnotShape::SetX(double x)
{
    NotifyLayer();
    mX = x;
}

void OvAnnotShape::SetY(double y)
{
    NotifyLayer();
    mY = y;
}

void OvAnnotShape::SetLineColour(const OvAnnotColour& colour)
{
    NotifyLayer();
    mLineColour = colour;
}

void OvAnnotShape::SetLineWidth(double width)
{
    NotifyLayer();
    mLineWidth = width;
}

void OvAnnotShape::SetSpreadUID(uint32_t uid)
{
    NotifyLayer();
    mSpreadUID = uid;
}

void OvAnnotShape::SetOwner(uint32_t ownerId, const std::wstring& createdBy, const std::wstring& localPassword)
{
    NotifyLayer();
    mOwnerId = ownerId;
    mCreatedBy = createdBy;
    // Taken as given; a clear password is turned into a verifier only by Write.
    mLocalPassword = localPassword;
}

void OvAnnotShape::Touch()
{
    NotifyLayer();
    mModified = static_cast<int64_t>(std::time(nullptr));
    // 0 stands for not yet set. The first Touch gives both times the same value, and later ones
    // move only the modified time.
    if (mCreated == 0)
        mCreated = mModified;
}
