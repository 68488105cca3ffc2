// The key handler of a select tool on the application's event dispatcher.
#pragma once
#include "core/ObjectModel.h"

// Clears the page-item selection and, unless `pushed`, pushes the tool's key handler (the
// interface `handler` on `toolBoss`) with activation and sets `pushed`.
void OvPushSelectToolHandler(host::HostObject* toolBoss, host::InterfaceID handler, bool& pushed);
// When `pushed`: removes the handler from the dispatcher and clears `pushed`.
void OvRemoveSelectToolHandler(host::HostObject* toolBoss, host::InterfaceID handler, bool& pushed);
