/*
 * Merges a style's own attributes into the list, replacing values of classes already held, and
 * looks values up by class.
 */
#include "model/AttributeBossList.h"
#include "model/Style.h"

namespace host {

void AttributeBossList::ApplyStyleAttributes(const Style& style)
{
    for (const auto& [cls, v] : style.Attributes()) mAttrs[cls] = v;
}

const AttrValue* AttributeBossList::QueryByClassID(ClassID cls) const
{
    auto it = mAttrs.find(cls);
    return it == mAttrs.end() ? nullptr : &it->second;
}

} // namespace host
