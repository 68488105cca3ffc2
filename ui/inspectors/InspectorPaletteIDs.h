// The host IDs of the inspectors room's palettes: the import, template-box and tool-info
// palettes, each numbered the usual way (its panel's class after its palette, its view's
// class after the view's implementation).
#pragma once
#include "TernPaletteIds.h"

namespace tern {

inline constexpr TernPaletteIds kImportPalette =
    NumberedPaletteIds(0x1862C6, 0x1862C7, 0x186283, L"0x186200kTernImportPaletteTitleKey");
inline constexpr TernPaletteIds kTemplateBoxPalette =
    NumberedPaletteIds(0x1862C2, 0x1862C3, 0x186284, L"0x186200kTernTemplateBoxPaletteTitleKey");
inline constexpr TernPaletteIds kToolInfoPalette =
    NumberedPaletteIds(0x1862C4, 0x1862C5, 0x186285, L"0x186200kTernToolInfoPaletteTitleKey");

} // namespace tern
