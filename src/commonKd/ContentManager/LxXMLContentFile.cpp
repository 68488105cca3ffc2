#include "ContentManager/LxXMLContentFile.h"

LxXMLContentFile::LxXMLContentFile(int32_t objectType, int32_t objectId, const std::wstring& path)
    : mObjectType(objectType), mObjectId(objectId), mPath(path)
{
}

bool LxXMLContentFile::Write(OvSerializer& out)
{
    return out.WriteInt32(0) && out.WriteInt32(0) && out.WriteWString(mPath) && out.WriteInt32(mKind) &&
           out.WriteInt32(mObjectType) && out.WriteInt32(mObjectId);
}

bool LxXMLContentFile::Read(OvSerializer& in)
{
    // The first value is always 0 in records this program writes; a non-zero one would
    // name a query that resolves type and id, which is not supported and is ignored.
    int32_t query = 0;
    int32_t unused = 0;
    return in.ReadInt32(query) && in.ReadInt32(unused) && in.ReadWString(mPath) && in.ReadInt32(mKind) &&
           in.ReadInt32(mObjectType) && in.ReadInt32(mObjectId);
}
