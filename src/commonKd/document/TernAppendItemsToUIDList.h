// Host lists of page items.
#pragma once

#include "core/HostIds.h"

#include <vector>

class LxPageItem;

// Appends the UID of every item, in vector order.
void TernAppendItemsToUIDList(const std::vector<LxPageItem>& items, host::UIDList& out);
