// The host registrations of the digital-asset palette, made by TernDesk's plug-in at
// load: the classes of its panel, view (with the JUCE drag source), drop-target flavour
// helper and data-exchange handler, and the palette "Digital Assets" (300 x 500, not
// shown at start).
#pragma once
#include "core/HostIds.h"

#include <string>
#include <vector>

namespace host {
class PlugInRegistrar;
}

// The string-table key of the palette's title.
extern const wchar_t* const kTernDAMPaletteTitleKey;

// Registers the classes with `registrar` and the palette for its plug-in; the refusals,
// one text each (none when everything was taken).
std::vector<std::string> RegisterTernDAMPalette(host::PlugInRegistrar& registrar);
