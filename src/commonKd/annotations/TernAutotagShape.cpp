#include "annotations/TernAutotagShape.h"

bool TernAutotagShape::Write(OvSerializer& out)
{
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
    return in.ReadInt32(storedKind) && in.ReadUInt32(version) && in.ReadUInt32(mRegionId) &&
           in.ReadUInt32(mSecondValue) && in.ReadUInt32(mSpreadId) && in.ReadUInt32(mFirstValue) &&
           in.ReadDouble(mX) && in.ReadDouble(mY) && in.ReadDouble(mWidth) && in.ReadDouble(mHeight) &&
           in.ReadDouble(mColour.r) && in.ReadDouble(mColour.g) && in.ReadDouble(mColour.b) &&
           in.ReadDouble(mColour.a);
}

void TernAutotagShape::CopyStoredFieldsTo(TernAutotagShape& to) const
{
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
