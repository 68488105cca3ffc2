// The host IDs of the import palette: palette and view widgets, the view's implementation
// and the classes that carry them (the view's class numbered after its implementation,
// the panel's after its palette).
#pragma once
#include "TernPaletteIds.h"

namespace tern {

inline constexpr TernPaletteIds kImportPalette =
    NumberedPaletteIds(0x1862C6, 0x1862C7, 0x186283, L"0x186200kTernImportPaletteTitleKey");

} // namespace tern
