/*
 * Loads and stores a page's record of six integers behind a version number. Loading alone never
 * marks it dirty, so an old record stays in its old form until a setter changes a value.
 */
#include "document/OvKdPageData.h"

#include "document/OvPageBlackBoxSerializer.h"

OvKdPageData::OvKdPageData(const host::UIDRef& page) : mPage(page)
{
    OvPageBlackBoxSerializer in(page, false);
    if (in.IsValid())
        (void)Read(in); // a partial read keeps the fields read so far
}

OvKdPageData::~OvKdPageData()
{
    if (mErased || !mDirty)
        return;
    OvPageBlackBoxSerializer out(mPage, true);
    (void)Write(out);
    mDirty = false;
}

void OvKdPageData::Erase()
{
    OvPageBlackBoxSerializer(mPage, false).Erase();
    mErased = true;
}

bool OvKdPageData::Write(OvSerializer& out)
{
    return out.WriteUInt32(kVersion) && out.WriteInt32(mPageId) && out.WriteInt32(mPageNumber) &&
           out.WriteInt32(mOrder) && out.WriteInt32(mExtraEiId) && out.WriteInt32(mValue6) &&
           out.WriteInt32(mValue7);
}

bool OvKdPageData::Read(OvSerializer& in)
{
    uint32_t version = 0;
    if (!(in.ReadUInt32(version) && in.ReadInt32(mPageId) && in.ReadInt32(mPageNumber) && in.ReadInt32(mOrder) &&
          in.ReadInt32(mExtraEiId)))
        return false;
    // A version 1 record ends after mExtraEiId; returning here leaves mValue6 and mValue7 as they
    // were, 0 and 1 on a new object.
    if (version < 2)
        return true;
    return in.ReadInt32(mValue6) && in.ReadInt32(mValue7);
}
