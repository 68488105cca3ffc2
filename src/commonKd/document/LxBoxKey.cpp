/*
 * Builds a box key through a helper, so one record read supplies both ids.
 */
#include "document/LxBoxKey.h"

#include "document/OvKdItemData.h"

namespace {
LxBoxKey KeyOfRecord(const host::UIDRef& item)
{
    OvKdItemData record(item);
    return LxBoxKey(record.GetEiId(), record.GetBoxId());
}
} // namespace

LxBoxKey::LxBoxKey(const host::UIDRef& item) : LxBoxKey(KeyOfRecord(item)) {}
