// The links panel's selection: the links (DataLink UIDs) selected in the front document's
// links panel, in selection order. Each document keeps its own; it goes with the document.
#pragma once

#include "core/HostIds.h"

namespace host {

namespace LinksPanelSelection {
// The front document's selected links in selection order, without links deleted since;
// an empty list (on the front document's database, or none) when nothing is selected.
UIDList SelectedLinks();
// Replaces the front document's links-panel selection (an empty list deselects; a link
// listed twice stays listed twice). False, with the selection unchanged, without a front
// document or when an entry is not a link of it.
[[nodiscard]] bool Select(const UIDList& links);
// The frame of a link: the parent of its object (the placed content); the null reference
// when the link or its object is gone or the object has no parent item.
UIDRef FrameOfLink(const UIDRef& link);
} // namespace LinksPanelSelection

} // namespace host
