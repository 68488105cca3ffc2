// Insertion points of a whole document.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <map>

// Renumbers the insertion points of every text frame of the document (with group members
// and inline items): each value that is a key of `map` gets the mapped value. False when
// some frame's markers could not all be changed (the others are changed all the same).
[[nodiscard]] bool TernRemapDocumentInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& map);
