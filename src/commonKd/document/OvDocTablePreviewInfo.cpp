/*
 * Stores and loads one table preview; both methods must keep the same field order, since nothing
 * stored labels the fields.
 */
#include "document/OvDocTablePreviewInfo.h"

bool OvDocTablePreviewInfo::Write(OvSerializer& out)
{
    return out.WriteInt32(mId) && out.WriteWString(mFileName) && out.WriteInt32(mObjectId) &&
           out.WriteInt32(mObjectType);
}

bool OvDocTablePreviewInfo::Read(OvSerializer& in)
{
    return in.ReadInt32(mId) && in.ReadWString(mFileName) && in.ReadInt32(mObjectId) && in.ReadInt32(mObjectType);
}
