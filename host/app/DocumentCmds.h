// Commands over an open document as a whole, about its place in the session rather than
// its contents.
#pragma once

#include "model/Change.h"

namespace host {

class ObjectModel;

// Makes the target document the front one, the document the front layout shows and
// GetFrontDocument answers. Changes nothing in the document.
constexpr ClassID kMakeFrontDocumentCmdBoss{0x0E0A};

namespace DocumentCmds {
// Runs kMakeFrontDocumentCmdBoss on `db`; kInvalidItemError, the front document kept, when
// `db` is not a document the session has open.
[[nodiscard]] ErrorCode MakeFront(Database* db);
} // namespace DocumentCmds

void RegisterDocumentCmdClasses(ObjectModel& om);

} // namespace host
