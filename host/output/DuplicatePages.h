// Duplicating pages of one document into another: one undoable command (class 0x557) on
// the target document. Each run of consecutive pages of one source spread becomes a new
// spread of as many pages, inserted at the position (the first run at `position`, the
// next after it); each new page gets copies of the items that lie on its source page, at
// the same place relative to the page, on the target's layer of the same name (else its
// first layer). The command's item list reports the new spreads in order.
#pragma once

#include "model/LayoutCmds.h"

namespace host {

constexpr ClassID kDuplicatePagesCmdBoss{0x557};
// Duplicates a spread of a document, with its items, right after it (class 0x140F); the
// command's item list names the spread before and the new spread after it runs.
constexpr ClassID kDuplicateSpreadCmdBoss{0x140F};

namespace DuplicatePages {
// `pages`: pages of one document, in the order wanted; `target`: a document. Fails
// (nothing made) when the list is empty or holds something that is not a page.
[[nodiscard]] ErrorCode Run(const UIDList& pages, const UIDRef& target, int32_t position, UIDList* spreads = nullptr);
// A copy of a (non-master) spread with its pages and their items, inserted after it.
[[nodiscard]] ErrorCode DuplicateSpread(const UIDRef& spread, UID* made = nullptr);
} // namespace DuplicatePages

void RegisterDuplicatePagesClasses(ObjectModel& om);

} // namespace host
