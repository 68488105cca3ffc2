// TernDesk's palettes: the classes of their panels and views and their palette
// registrations with the host, which lists them in its Window menu. Each palette's panel
// is a JucePanelView holding the palette's one view; none is shown at start.
#pragma once

#include "app/PlugIn.h"

#include <string>
#include <vector>

// Registers the classes and palettes; the errors of palettes the host refused.
std::vector<std::string> RegisterTernPalettes(host::PlugInRegistrar& registrar);
