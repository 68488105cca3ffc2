// The host view of the digital-asset palette: a TernPaletteView making a TernDAMPanel.
#pragma once

#include "TernPaletteView.h"

class TernDAMPanel;
using TernDAMView = TernPaletteView<TernDAMPanel>;
