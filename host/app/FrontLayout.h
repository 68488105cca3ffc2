// The layout view of the front document: the page it shows.
#pragma once

#include "core/HostIds.h"

namespace host {

namespace FrontLayout {
// The page the front document's layout shows; the null reference without a front document
// or when the document has no pages.
UIDRef CurrentPage();
// Shows a page of an open document in that document's layout (which stays where it is
// among the windows); false for anything but a document page of an open document.
[[nodiscard]] bool SetCurrentPage(const UIDRef& page);
} // namespace FrontLayout

} // namespace host
