/*
 * Stores a style's name, links and own attributes, and works out its effective attributes by
 * following the based-on links through the database. Every setter calls PreDirty before it changes
 * a field, and those that touch attributes also call StylesChanged.
 */
#include "model/Style.h"
#include "model/private/Persist.h"

#include <algorithm>

namespace host {

AttributeSet Style::Resolved() const
{
    std::vector<const Style*> chain;
    for (const Style* s = this; s && chain.size() < 64; s = GetDataBase() ? GetDataBase()->Get<Style>(s->mBasedOn) : nullptr) {
        // Ends the walk on a cycle: with A based on B and B on A, the chain is A, B.
        if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
        chain.push_back(s);
    }
    AttributeSet out;
    // Goes from the root down, so a nearer style overwrites what it inherits.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& [k, v] : (*it)->mAttrs) out[k] = v;
    return out;
}

void Style::Set(const std::wstring& name, UID basedOn, const AttributeSet& attrs)
{
    PreDirty();
    TextModel::StylesChanged();
    mName = name;
    mBasedOn = basedOn;
    mAttrs = attrs;
}

void Style::SetAttributes(const AttributeSet& attrs)
{
    PreDirty();
    TextModel::StylesChanged();
    mAttrs = attrs;
}

void Style::SetNextStyle(UID next)
{
    PreDirty();
    mNext = next;
}

void Style::SetGroup(UID group)
{
    PreDirty();
    mGroup = group;
}

void Style::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    s.XferInt(mBasedOn);
    s.XferInt(mNext);
    s.XferInt(mGroup);
    XferAttributeSet(s, mAttrs);
    if (s.IsReading()) // a state read back (undo, redo, a file) may hold other attributes
        TextModel::StylesChanged();
}

} // namespace host
