// The layout view's own keys, for the keys no key handler took (TrackerSession::Key): the
// shortcuts of the action table's actions (HostEditActions.h), then Escape (deselects), and
// with a text selection typing (characters, Return, Tab), Backspace, Delete, the arrows
// (Shift extends by a character or a line); without one, the host's tool keys (V, T).
// A failed edit shows the host's error alert. Main thread only.
#pragma once

#include "ui/EventHandler.h"

namespace host {

namespace LayoutKeys {
// True when the key was taken.
bool Key(const HostEvent& e);
} // namespace LayoutKeys

} // namespace host
