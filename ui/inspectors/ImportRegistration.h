// The host registration of the import palette, made by TernDesk's plug-in at load:
// "Import" (250 x 200), a JucePanelView panel with one TernImportView, listed in the
// Window menu and not shown at start.
#pragma once

#include <string>

namespace host {
class PlugInRegistrar;
}

// Registers the classes and the palette; the host's refusal, empty when it was taken.
// The palette's title key must be in the owner's string table.
[[nodiscard]] std::string RegisterImportPalette(host::PlugInRegistrar& registrar);
