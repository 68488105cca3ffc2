/*
 * Keeps a catalogue object's fields in a map ordered by field id and finds them there again.
 */
#include "TernCQueryObject.h"

#include <utility>

TernCQueryObject::TernCQueryObject(int32_t kind, int32_t subId, std::wstring name)
    : mKind(kind), mSubId(subId), mName(std::move(name))
{
}

TernCQueryObject::~TernCQueryObject() = default;

void TernCQueryObject::AddField(std::unique_ptr<TernCQueryField> field)
{
    if (!field)
        return;
    // The id is read first because the move leaves `field` null.
    const int32_t id = field->GetId();
    mFields[id] = std::move(field);
}

const TernCQueryField* TernCQueryObject::FindField(int32_t id) const
{
    auto it = mFields.find(id);
    return it == mFields.end() ? nullptr : it->second.get();
}
