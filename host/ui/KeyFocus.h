// The key focus: the one event handler that receives keys (main thread only).
#pragma once

#include "ui/EventHandler.h"

namespace host {

// The handler with the key focus; null when none. Not counted: valid until the focus
// changes.
IEventHandler* GetKeyFocus();
// Gives the key focus to `handler` (kept: a reference is held while it has the focus);
// null clears it. The handler losing the focus is told Deactivate, then the one gaining it
// Activate; nothing happens when `handler` has the focus already.
void SetKeyFocus(IEventHandler* handler);
// Clears the key focus when its handler is on `boss` (a widget that goes away), without
// calls.
void DropKeyFocusOn(const HostObject* boss);

} // namespace host
