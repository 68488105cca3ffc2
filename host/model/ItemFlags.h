// Flag entries of page items: integers, each with a value, that a page item carries and
// that are saved with the document. Entries are added and removed by commands (one undo
// step per call, over a list of items) and tested under a mask: an entry matches when the
// bits the mask selects equal those of the entry asked for. Items that never had an entry
// carry no data for them.
#pragma once

#include "model/LayoutCmds.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace host {

constexpr InterfaceID IID_IITEMFLAGS{0x2C25};
constexpr ClassID kAddItemFlagCmdBoss{0x7270};
constexpr ClassID kRemoveItemFlagCmdBoss{0x7271};

namespace ItemFlags {
// Some entry of the item equals `entry` under `mask`; false for anything but a page item.
bool Test(const UIDRef& item, int32_t entry, int32_t mask);
// The item's (entry, value) pairs in the order they were added.
std::vector<std::pair<int32_t, int32_t>> Entries(const UIDRef& item);
// Gives every item the entry with `value` (an item that has the entry gets the new value).
// kInvalidItemError, nothing changed, when one is not a page item; success for an empty list.
[[nodiscard]] ErrorCode Add(const UIDList& items, int32_t entry, int32_t value);
// Removes the entry from every item that carries it with `value`; other items are left
// as they are. Errors as Add.
[[nodiscard]] ErrorCode Remove(const UIDList& items, int32_t entry, int32_t value);
} // namespace ItemFlags

void RegisterItemFlagClasses(ObjectModel& om);

} // namespace host
