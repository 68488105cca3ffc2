// The host's own action component (class kHostActionComponentBoss) and what its actions
// do. kOverrideAllMasterItemsAction copies the master items of each page of the current
// spread onto the page (PageListUtils names the pages); it is enabled when one of those
// pages has a master.
#pragma once

#include "core/HostIds.h"

namespace host {

// Registers the host's action component class (once; later calls do nothing).
void RegisterHostActionComponent();

namespace HostActions {
// Copies onto each of `pages` the top-level items of its master page (the master spread's
// right page for a right page, else its first), placed as on the master page, in one undo
// step. A master item is copied onto a page once: items copied earlier are left out.
[[nodiscard]] ErrorCode OverrideAllMasterItems(const UIDList& pages);
// Whether a page of `pages` has a master page.
bool HasMasterPages(const UIDList& pages);
} // namespace HostActions

} // namespace host
