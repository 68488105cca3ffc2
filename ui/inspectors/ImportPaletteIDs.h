// The host IDs of the import palette: palette and view widgets, the view's implementation
// and the classes that carry them (the view's class numbered after its implementation,
// the panel's after its palette).
#pragma once
#include "core/HostIds.h"

namespace tern {

constexpr host::WidgetID kImportPaletteWidget{0x1862C6};
constexpr host::WidgetID kImportViewWidget{0x1862C7};
constexpr host::ImplementationID kTernImportViewImpl{0x186283};
constexpr host::ClassID kImportPanelBoss{0x1862C6};
constexpr host::ClassID kTernImportViewBoss{0x186283};
inline constexpr const wchar_t* kImportPaletteTitleKey = L"0x186200kTernImportPaletteTitleKey";

} // namespace tern
