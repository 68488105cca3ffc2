/*
 * Stores, compares and streams the data tag of a run of text.
 */
#include "COvLxDataTagTextAttr.h"

#include "TernImplementationFactory.h"

void COvLxDataTagTextAttr::Set(const std::wstring& tagName, int32_t nodeId, int32_t objectType, int32_t objectId)
{
    // Called before the first member changes, while the old values are still in place. Set leaves
    // the fourth value alone; only ReadWrite changes it.
    PreDirty();
    mTagName = tagName;
    mNodeId = nodeId;
    mObjectType = objectType;
    mObjectId = objectId;
}

bool COvLxDataTagTextAttr::IsEqual(const IOvLxDataTagTextAttr& other) const
{
    // Equality rests on the three numbers; the tag name and fourth value are not compared.
    return mNodeId == other.GetNodeId() && mObjectType == other.GetObjectType() && mObjectId == other.GetObjectId();
}

void COvLxDataTagTextAttr::ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID)
{
    auto* p = static_cast<COvLxDataTagTextAttr*>(static_cast<IOvLxDataTagTextAttr*>(instance));
    // One sequence serves reading and writing, so its order is the stream format.
    s.XferWString(p->mTagName);
    s.XferInt(p->mNodeId);
    s.XferInt(p->mObjectType);
    s.XferInt(p->mObjectId);
    s.XferInt(p->mFourthValue);
}

static TernRegisteredImplementation<COvLxDataTagTextAttr, IOvLxDataTagTextAttr>
    gOvLxDataTagTextAttr(tern::kOvLxDataTagTextAttrImpl, &COvLxDataTagTextAttr::ReadWrite);
