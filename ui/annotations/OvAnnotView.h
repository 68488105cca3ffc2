// The annotation palette's host view: a TernPaletteView making a TernAnnotPanel.
#pragma once

#include "TernPaletteView.h"

class TernAnnotPanel;
using OvAnnotView = TernPaletteView<TernAnnotPanel>;
