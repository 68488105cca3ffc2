// The host IDs of the annotation and autotag palettes and of the autotag layout action:
// palette and view widgets, the views' implementations and the classes that carry them
// (a view's class numbered after its implementation, a panel's after its palette).
#pragma once
#include "TernPaletteIds.h"
#include "core/HostIds.h"

namespace tern {

inline constexpr TernPaletteIds kAnnotPalette =
    NumberedPaletteIds(0x18623E, 0x186225, 0x18625C, L"0x186200kOvAnnotPaletteTitleKey");
inline constexpr TernPaletteIds kAutotagPalette =
    NumberedPaletteIds(0x1862C0, 0x1862C1, 0x186274, L"0x186200kTernAutotagPaletteTitleKey");

constexpr host::ImplementationID kTernAutotagLayoutActionImpl{0x186281};
constexpr host::ClassID kTernAutotagLayoutActionBoss{0x186281};

} // namespace tern
