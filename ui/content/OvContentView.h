// The content palette's host view: a TernPaletteView making a TernContentPalette, and the
// palette's registration with the host ("EI Content", a JucePanelView panel with this one
// view, 300 x 620 at first show, not shown at start).
#pragma once

#include "TernPaletteIds.h"
#include "TernPaletteView.h"

#include <string>

namespace tern {
inline constexpr TernPaletteIds kContentPalette = NumberedPaletteIds(
    0x1862B0, 0x1862B1, 0x186246, L"0x186200kTernContentPaletteTitleKey", TernViewClassNumber::kAfterWidget);
} // namespace tern

class TernContentPalette;
using OvContentView = TernPaletteView<TernContentPalette>;

// Registers the view's and the panel's classes with `registrar` and the palette with the
// host for `owner`; the error text, empty on success. The title's key must be in the
// owner's string table (English "EI Content").
namespace host {
class PlugInRegistrar;
}
[[nodiscard]] std::string RegisterContentPalette(host::PlugInRegistrar& registrar);
