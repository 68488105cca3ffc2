#include "annotations/TernAutotagRegionShape.h"

bool TernAutotagRegionShape::Write(OvSerializer& out)
{
    return TernAutotagShape::Write(out) && out.WriteBool(mVertical) && out.WriteUInt32(mCellCount) &&
           out.WriteInt32(mOrder);
}

bool TernAutotagRegionShape::Read(OvSerializer& in)
{
    return TernAutotagShape::Read(in) && in.ReadBool(mVertical) && in.ReadUInt32(mCellCount) &&
           in.ReadInt32(mOrder);
}

TernAutotagShape* TernAutotagRegionShape::Clone() const
{
    auto* copy = new TernAutotagRegionShape(GetX(), GetY(), GetWidth(), GetHeight());
    CopyStoredFieldsTo(*copy);
    copy->mVertical = mVertical;
    copy->mCellCount = mCellCount;
    copy->mOrder = mOrder;
    return copy;
}
