/*
 * Hands out pointers into the list's own values, not copies.
 */
#include "OvAttributeList.h"

const host::AttrValue* OvAttributeList::Get(host::ClassID cls) const
{
    auto it = mValues.find(cls);
    return it == mValues.end() ? nullptr : &it->second;
}
