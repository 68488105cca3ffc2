// One UID entering or leaving an object's UID list, recorded for undo as that one entry
// instead of the object's whole state (which grows with the list). Private to the host
// libraries.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

#include "core/HostIds.h"
#include "model/UidListIndex.h"

#include <cstdint>
#include <vector>

namespace host {

class HostObject;

// The list an object of one class keeps (a children list, the workspace's stories).
using UidListOf = std::vector<UID>& (*)(HostObject& obj);
// Run on the object after undo or redo changed its list (caches kept over the list).
using UidListRestored = void (*)(HostObject& obj);

// Inserts `uid` at `index` (at the end when out of range). Undo takes it out of its place
// and redo puts it back, then call `restored`. A UID already listed is inserted with the
// object's whole state recorded instead. `listed`, when given, is the list's index: it is
// asked instead of a scan and kept up; `restored` (and a read of the object's state) must
// reset it.
void InsertListEntry(HostObject& obj, UidListOf listOf, UID uid, int32_t index, UidListRestored restored = nullptr,
                     UidListIndex* listed = nullptr);
// Removes every entry of `uid`; one entry is recorded as above, anything else (none, or
// several) with the object's whole state.
void RemoveListEntry(HostObject& obj, UidListOf listOf, UID uid, UidListRestored restored = nullptr,
                     UidListIndex* listed = nullptr);
// Removes every entry of each of `uids` as RemoveListEntry does one by one in the list's
// order, in one pass over the list: a UID listed once is recorded as its one entry, at the
// place it had when the ones before it had gone.
void RemoveListEntries(HostObject& obj, UidListOf listOf, const std::vector<UID>& uids, UidListRestored restored,
                       UidListIndex& listed);

} // namespace host
