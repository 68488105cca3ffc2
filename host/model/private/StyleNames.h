// Keeping the text model's index of styles by name in step with a rename.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

#include "core/Database.h"

#include <cstdint>
#include <string>

namespace host {

// Called right after `style` was renamed from `oldName`, with the database's change count
// just before the rename: when the rename was the only change since the index of styles by
// name was current, the style moves to its new name there, so that the next lookup needs no
// walk of every style. Otherwise the next lookup rebuilds the index, as after any change.
void NoteStyleRenamed(Database* db, UID style, const std::wstring& oldName, uint64_t changesBefore);

} // namespace host
