// The active context of the session: the front document and its text workspace.
#pragma once

#include "core/HostIds.h"

namespace host {

namespace ActiveContext {
// The front document (its root object); the null reference without a front document.
UIDRef ContextDocument();
// The text workspace of the front document; the null reference without a front document.
UIDRef ContextWorkspace();
} // namespace ActiveContext

} // namespace host
