// The host's "Main:&Window" menu: one entry per registered palette (UIRegistrations.h),
// in registration order, with the palette's title. An entry is checked while its palette
// is shown; choosing it hides a shown palette and shows a hidden one (PaletteManager).
// The entries are host actions of the action table (ActionTable.h), answered by the
// component class kWindowMenuComponentBoss; each palette keeps the action ID it was
// first given for the rest of the process. Without a palette manager the entries are
// disabled. Main thread only.
#pragma once

#include "core/HostIds.h"
#include "ui/ActionTable.h"

#include <vector>

namespace host {

constexpr ClassID kWindowMenuComponentBoss{0x180B};
constexpr ActionID kFirstWindowMenuAction{0x7F00};
constexpr ActionID kLastWindowMenuAction{0x7FFE};

// The menu entry of `palette`: given at its first request, the next free ID from
// kFirstWindowMenuAction; an invalid ID once the range is used up.
ActionID WindowMenuAction(WidgetID palette);
// The entries of the palettes registered now, in registration order.
std::vector<ActionDefinition> WindowMenuActions();
// Registers the component class (once; later calls do nothing).
void RegisterWindowMenuComponent();

} // namespace host
