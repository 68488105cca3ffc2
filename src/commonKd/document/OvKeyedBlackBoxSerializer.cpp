/*
 * Moves a block between memory and the host's black-box data. In read mode the constructor loads
 * it; in write mode the constructor loads nothing and the destructor stores what was written
 * meanwhile. The host object is looked up again for each operation, so no pointer to it is kept.
 */
#include "document/OvKeyedBlackBoxSerializer.h"

#include "core/DatabaseTransaction.h"
#include "model/Layout.h"

namespace {
host::ModelObject* Holder(const host::UIDRef& ref)
{
    return ref.IsNull() ? nullptr : ref.db->Get<host::ModelObject>(ref.uid);
}
} // namespace

OvKeyedBlackBoxSerializer::OvKeyedBlackBoxSerializer(const host::UIDRef& ref, bool write, int32_t marker,
                                                     int32_t key, bool fallback)
    : OvBlockSerializer(write), mRef(ref), mMarker(marker), mKey(key)
{
    if (write)
        return;
    host::ModelObject* obj = Holder(ref);
    if (!obj)
        return;
    int32_t readKey = key;
    // With key 5 empty, key 4 is read. Writing still goes to key 5 and leaves key 4 in place.
    if (fallback && obj->BlackBoxLength(key) == 0)
        readKey = key - 1;
    Load([obj, readKey](void* buffer, int32_t capacity) { return obj->ReadBlackBox(readKey, buffer, capacity); });
}

OvKeyedBlackBoxSerializer::~OvKeyedBlackBoxSerializer()
{
    if (!IsWriting())
        return;
    host::ModelObject* obj = Holder(mRef);
    if (!obj)
        return;
    // The header must be filled in before the block's bytes are handed to the host.
    FillHeader(mMarker);
    host::DatabaseTransaction txn(mRef.db);
    obj->RemoveBlackBox(mKey);
    obj->WriteBlackBox(mKey, Block().data(), static_cast<int32_t>(Block().size()));
}

void OvKeyedBlackBoxSerializer::EraseKeys(std::initializer_list<int32_t> keys)
{
    host::ModelObject* obj = Holder(mRef);
    if (!obj)
        return;
    host::DatabaseTransaction txn(mRef.db);
    for (int32_t k : keys)
        obj->RemoveBlackBox(k);
}
