// Copies text inside one story.
#pragma once

#include "core/HostIds.h"

#include <cstdint>

// Copies [from, from + length) of `story`, with its formatting, to index `to` of the same
// story, in one undoable command. False when the range or the index is not in the story's
// text, or when the range holds part of a table.
[[nodiscard]] bool TernCopyTextRange(const host::UIDRef& story, int32_t from, int32_t length, int32_t to);
