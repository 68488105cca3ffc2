// The tool-info palette's host view, a TernPaletteView making a TernToolInfoPalette; its
// host IDs are in InspectorPaletteIDs.h. The inspectors room registers the palette
// ("Tool Info", 300 x 400 at first show, not shown at start, in the Window menu).
#pragma once

#include "InspectorPaletteIDs.h"
#include "TernPaletteView.h"

class TernToolInfoPalette;
using TernToolInfoView = TernPaletteView<TernToolInfoPalette>;
