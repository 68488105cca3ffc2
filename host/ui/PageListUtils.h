// The pages a page action works on.
#pragma once

#include "core/HostIds.h"

namespace host {

namespace PageListUtils {
// The pages of the front layout's current spread (the spread of the page it shows), in
// order; `pages` gets the front document's database. Empty without a front document.
void GetActionPages(UIDList* pages);
} // namespace PageListUtils

} // namespace host
