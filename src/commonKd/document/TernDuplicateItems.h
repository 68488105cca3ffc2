// Copies of page items in one undoable host command: into the spread layer of the first
// item, moved 20 pt right and 20 pt down. Text frames threaded among the items are copied
// once each, their copies threaded the same way.
#pragma once
#include "core/HostIds.h"

// The spread layer that holds `item` (climbing its groups); kInvalidUID when none.
host::UID TernLayerOfItem(host::Database* db, host::UID item);
// Appends the copies to `copies` (its database set to the items'). False (nothing copied)
// when the list is empty, the first item has no layer or the command fails.
[[nodiscard]] bool TernDuplicateItems(const host::UIDList& items, host::UIDList& copies);
// Appends to `items`, once each, the members of every group in it, at any depth: a copied
// group's members carry their originals' records until they are given their own.
void TernAddGroupMembers(host::UIDList& items);
