/*
 * Stores and loads one EI entry as a fixed sequence of fields, stopping at the first one that
 * fails.
 */
#include "document/OvDocEiInfo.h"

bool OvDocEiInfo::Write(OvSerializer& out)
{
    return out.WriteInt32(mEiId) && out.WriteBool(mServerFlag) && out.WriteBool(mLayoutCheckedOut) &&
           out.WriteBool(mContentCheckedOut) && out.WriteInt32(mPageId) && out.WriteWString(mName) &&
           out.WriteInt32(mStatus) && out.WriteBool(mInLayout) && out.WriteInt32(mOriginalId) &&
           out.WriteBool(mDetached);
}

// Must take the fields in the order Write emits them. SkipBlock steps over the name, so mName
// keeps the value it had before.
bool OvDocEiInfo::Read(OvSerializer& in)
{
    // The stored name is skipped: stored documents rely on names being set again after loading.
    return in.ReadInt32(mEiId) && in.ReadBool(mServerFlag) && in.ReadBool(mLayoutCheckedOut) &&
           in.ReadBool(mContentCheckedOut) && in.ReadInt32(mPageId) && in.SkipBlock() && in.ReadInt32(mStatus) &&
           in.ReadBool(mInLayout) && in.ReadInt32(mOriginalId) && in.ReadBool(mDetached);
}
