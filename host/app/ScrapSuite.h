// The scrap suite of the layout selection: copying the selected page items to the
// clipboard and pasting the clipboard into the front layout view.
#pragma once

#include "core/HostIds.h"
#include "core/ObjectModel.h"

namespace host {

namespace ScrapSuite {
// Something is selected in the front document.
bool CanCopy();
// Replaces the clipboard's content with copies of the selected items. kFailure, the
// clipboard unchanged, when nothing is selected.
[[nodiscard]] ErrorCode Copy();
// The clipboard holds page items and there is a front document with a page in view.
bool CanPaste();
// Pastes the clipboard onto the spread of the page the front view shows, the copies'
// bounding box centred on that page, and selects them (one undo step). kFailure, nothing
// changed, when CanPaste is false. `pasted` (may be null) gets the copies.
[[nodiscard]] ErrorCode PasteIntoFrontView(UIDList* pasted = nullptr);
} // namespace ScrapSuite

} // namespace host
