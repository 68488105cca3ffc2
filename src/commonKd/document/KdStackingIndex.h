// The stacking positions of the nodes of a hierarchy, as KdPageItem::GetStackingPosition
// counts them, computed once per hierarchy and kept until the database changes.
#pragma once

#include "core/Database.h"

#include <cstdint>

namespace KdStackingIndex {
// The stacking position of `item` under `root` (its hierarchy's top, not the item itself):
// the number of nodes a pre-order walk from the root pops before it when it skips the
// item's later siblings and everything under them and under the item, plus one. An item
// outside the hierarchy answers the number of its nodes. The first call after a change of
// the database walks the hierarchy once; later calls answer from the index.
int32_t Position(host::Database* db, host::UID root, host::UID item);
} // namespace KdStackingIndex
