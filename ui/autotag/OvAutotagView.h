// The autotag palette's host view: a TernPaletteView making a TernAutotagPalette.
#pragma once

#include "TernPaletteView.h"

class TernAutotagPalette;
using OvAutotagView = TernPaletteView<TernAutotagPalette>;
