// The template-box palette's host view, a TernPaletteView making a TernTemplateBoxPalette; its
// host IDs are in InspectorPaletteIDs.h. The inspectors room registers the palette
// ("Template Box", 150 x 50 at first show, not shown at start, in the Window menu).
#pragma once

#include "InspectorPaletteIDs.h"
#include "TernPaletteView.h"

class TernTemplateBoxPalette;
using TernTemplateBoxView = TernPaletteView<TernTemplateBoxPalette>;
