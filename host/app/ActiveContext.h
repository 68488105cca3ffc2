// The active context of the session: the front document and its text workspace, and the
// link-error notices documents hand it.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <vector>

namespace host {

namespace ActiveContext {
// The front document (its root object); the null reference without a front document.
UIDRef ContextDocument();
// The text workspace of the front document; the null reference without a front document.
UIDRef ContextWorkspace();

// A link error a document reported (interface 4122, slot 6 of the active context).
struct LinkErrorNotice {
    int32_t value = 0;
    UIDRef document;
};
// Records the notice for the current session, in order; false (nothing kept) without a
// session. Main thread only.
bool NotifyLinkError(int32_t value, const UIDRef& document);
// The notices of the current session, oldest first; empty without a session.
std::vector<LinkErrorNotice> LinkErrorNotices();
} // namespace ActiveContext

} // namespace host
