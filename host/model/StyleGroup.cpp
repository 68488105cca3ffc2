/*
 * Keeps a style group's name, parent, kind and ordered children, calling PreDirty before each
 * change.
 */
#include "model/StyleGroup.h"
#include "model/private/Persist.h"

namespace host {

void StyleGroup::Init(const std::wstring& name, UID parent, bool paragraph)
{
    PreDirty();
    mName = name;
    mParent = parent;
    mParagraph = paragraph;
}

void StyleGroup::InsertChild(UID child, int32_t index)
{
    PreDirty();
    InsertAt(mChildren, child, index);
}

void StyleGroup::RemoveChild(UID child)
{
    PreDirty();
    // Removes every entry equal to `child`; with no match the list stays as it was.
    std::erase(mChildren, child);
}

void StyleGroup::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    s.XferInt(mParent);
    s.XferBool(mParagraph);
    XferUIDs(s, mChildren);
}

} // namespace host
