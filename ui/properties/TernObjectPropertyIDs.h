// The host IDs of the object-property palette: its palette (panel) and view widgets, the
// panel and view classes and the view's implementation. They lie in TernDesk's prefix.
#pragma once

#include "core/HostIds.h"

namespace tern {

constexpr host::WidgetID kTernObjectPropertyPaletteWidget{0x1862A0};
constexpr host::WidgetID kTernObjectPropertyViewWidget{0x1862A1};
constexpr host::ClassID kTernObjectPropertyPanelBoss{0x1862A0};
constexpr host::ClassID kTernObjectPropertyViewBoss{0x1862A1};
constexpr host::ImplementationID kTernObjectPropertyViewImpl{0x186282};

} // namespace tern
