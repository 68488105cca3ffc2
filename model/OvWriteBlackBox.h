// Replacing a stored block with the whole content of a stream, in one database
// transaction of the object's database.
#pragma once
#include "core/HostStream.h"

#include <cstdint>

// Replaces the document's black-box entry under `key`; nothing when the object has
// no black-box data.
void WriteDocBlackBox(const host::UIDRef& document, int32_t key, host::HostStream& stream);
// Replaces the page's IOvPageData block; nothing when the page has none.
void WritePageData(const host::UIDRef& page, host::HostStream& stream);
