// The host IDs of the object-property palette: its palette (panel) and view widgets, the
// panel and view classes and the view's implementation. They lie in TernDesk's prefix.
#pragma once

#include "TernPaletteIds.h"

namespace tern {

inline constexpr TernPaletteIds kObjectPropertyPalette = NumberedPaletteIds(
    0x1862A0, 0x1862A1, 0x186282, L"0x186200kTernObjectPropertyPaletteKey", TernViewClassNumber::kAfterWidget);

} // namespace tern
