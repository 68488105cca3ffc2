// Duplicating page items inside their document: copies of the items, moved by an offset,
// at the end of a spread layer, in one undoable command (class 0x1406) whose item list
// reports the copies in the order of the items given. Text frames threaded to each other
// among the items give copies threaded the same way, sharing one copied story.
#pragma once

#include "model/LayoutCmds.h"

namespace host {

constexpr ClassID kDuplicateCmdBoss{0x1406};

namespace DuplicateItems {
// `items`: page items of one document; `layer`: a content spread layer of that document.
// Copies that could not be made are left out of `copies`. Fails (nothing copied) when
// the list is empty, an entry is not a page item or the layer is not a content layer.
[[nodiscard]] ErrorCode Run(const UIDList& items, const UIDRef& layer, PMPoint offset, UIDList* copies = nullptr);
} // namespace DuplicateItems

void RegisterDuplicateItemsClasses(ObjectModel& om);

} // namespace host
