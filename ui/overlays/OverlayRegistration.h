// The host registrations of the overlays room, made by TernDesk's plug-in at load: the
// palettes "Annotations" (390 x 250) and "Autotag" (250 x 225), each a JucePanelView
// panel with one view of its own class, listed in the Window menu and not shown at
// start, and the class of the autotag layout action.
#pragma once

#include <string>
#include <vector>

namespace host {
class PlugInRegistrar;
}

// Registers the classes and palettes; the refusals, one text each (none when everything
// was taken). The palettes' title keys must be in the owner's string table.
[[nodiscard]] std::vector<std::string> RegisterOverlayPalettes(host::PlugInRegistrar& registrar);
