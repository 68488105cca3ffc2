// The boxes of an EI in a document: collecting, deleting and duplicating them.
#pragma once
#include "core/HostIds.h"

#include <cstdint>

class LxDocument;

// Appends, once each, the outermost group of every item of the EI (the item itself when
// it is in no group) and, for a text frame, every frame of its story's thread.
void TernCollectEiItems(const LxDocument& document, int32_t eiId, host::UIDList& out);
// Deletes the EI's boxes in one host command. False when the command failed (nothing
// to delete is no failure).
[[nodiscard]] bool TernDeleteEiItems(const LxDocument& document, int32_t eiId);
// Copies the EI's boxes (TernDuplicateItems) with TernCore's observers keeping the
// copies' records, and makes a new EI of the copies and of the members of copied groups
// (TernCreateEiFromItems). The new EI's id; 0 when nothing was copied or the server
// refused the EI.
int32_t TernDuplicateEiItems(const LxDocument& document, int32_t eiId);
