// A new EI on the server made from page items of a document (command 75).
#pragma once
#include "core/HostIds.h"

#include <cstdint>

// Asks the server for a new EI for `items` of `document` (the page of the lowest page
// among them; `sourceEiId`, else the first EI an item has, as the EI they come from) and
// enters it in the document's EI table with its original id, type and both check-outs.
// The items get the original id and type, lose their preview names and have their tags
// re-pointed at the original id. With `copyContent` the source EI's content is copied
// into the new one. The id of the new EI; 0 when the server refused (shown to the user)
// and nothing was changed. TernCore's observers are locked for the whole call.
int32_t TernCreateEiFromItems(const host::UIDRef& document, const host::UIDList& items, bool copyContent,
                              int32_t sourceEiId, int32_t param15);
