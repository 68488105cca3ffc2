/*
 * Sets a language's id and name and streams both in fixed order.
 */
#include "model/Language.h"

namespace host {

void Language::Set(int16_t id, const std::wstring& name)
{
    PreDirty();
    mId = id;
    mName = name;
}

void Language::XferOwn(HostStream& s)
{
    s.XferInt(mId);
    s.XferWString(mName);
}

} // namespace host
