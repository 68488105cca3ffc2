// The host IDs of the annotation and autotag palettes and of the autotag layout action:
// palette and view widgets, the views' implementations and the classes that carry them
// (a view's class numbered after its implementation, a panel's after its palette).
#pragma once
#include "core/HostIds.h"

namespace tern {

constexpr host::WidgetID kAnnotPaletteWidget{0x18623E};
constexpr host::WidgetID kAnnotViewWidget{0x186225};
constexpr host::ImplementationID kOvAnnotViewImpl{0x18625C};
constexpr host::ClassID kAnnotPanelBoss{0x18623E};
constexpr host::ClassID kOvAnnotViewBoss{0x18625C};
inline constexpr const wchar_t* kAnnotPaletteTitleKey = L"0x186200kOvAnnotPaletteTitleKey";

constexpr host::WidgetID kAutotagPaletteWidget{0x1862C0};
constexpr host::WidgetID kAutotagViewWidget{0x1862C1};
constexpr host::ImplementationID kOvAutotagViewImpl{0x186274};
constexpr host::ClassID kAutotagPanelBoss{0x1862C0};
constexpr host::ClassID kOvAutotagViewBoss{0x186274};
inline constexpr const wchar_t* kAutotagPaletteTitleKey = L"0x186200kTernAutotagPaletteTitleKey";

constexpr host::ImplementationID kTernAutotagLayoutActionImpl{0x186281};
constexpr host::ClassID kTernAutotagLayoutActionBoss{0x186281};

} // namespace tern
