// The host's "Main:&Window" menu: one entry per registered palette (UIRegistrations.h),
// in registration order, with the palette's title. An entry is checked while its palette
// is shown; choosing it hides a shown palette and shows a hidden one (PaletteManager).
// The entries are host actions of the action table (ActionTable.h), answered by the
// component class kWindowMenuComponentBoss; a palette's entry is 0x7F000000 plus its
// widget ID, whatever the order of registration (plug-ins' IDs lie below 0x01000000).
// Without a palette manager the entries are disabled. Main thread only.
#pragma once

#include "core/HostIds.h"
#include "ui/ActionTable.h"

#include <vector>

namespace host {

constexpr ClassID kWindowMenuComponentBoss{0x180B};
constexpr uint32_t kWindowMenuActionBase = 0x7F000000;

// The menu entry of `palette`; an invalid ID (no entry) for a widget ID of 0x01000000 or
// above.
ActionID WindowMenuAction(WidgetID palette);
// The entries of the palettes registered now, in registration order.
std::vector<ActionDefinition> WindowMenuActions();
// Registers the component class (once; later calls do nothing).
void RegisterWindowMenuComponent();

} // namespace host
