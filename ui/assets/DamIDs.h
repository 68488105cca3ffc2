// The host IDs of the digital-asset palette: its palette and view widgets, the
// implementations TernDesk registers for it and the classes that carry them, the
// interface of the dragged binary and the drag flavour.
#pragma once
#include "core/HostIds.h"
#include "ui/DragDropTypes.h"

namespace tern {

constexpr host::WidgetID kDAMPaletteWidgetID{0x1862B2};
constexpr host::WidgetID kDAMViewWidgetID{0x1862B3};

constexpr host::ImplementationID kTernDAMViewImpl{0x18624C};
constexpr host::ImplementationID kOvDAMDNDFlavorHelperImpl{0x18626B};
constexpr host::ImplementationID kOvDAMDEHandlerImpl{0x18626C};
constexpr host::ImplementationID kOvDAMScrapDataImpl{0x18626D};

// The classes, numbered after their main implementation; the panel and the view after
// their widgets (0x18624C is the autotag region tool's class).
constexpr host::ClassID kTernDAMPanelBoss{0x1862B2};
constexpr host::ClassID kTernDAMViewBoss{0x1862B3};
constexpr host::ClassID kOvDAMDNDFlavorHelperBoss{0x18626B};
constexpr host::ClassID kOvDAMDEHandlerBoss{0x18626C};

constexpr host::InterfaceID IID_IOVDAMSCRAPDATA{0x18621E};

// 'MF': a dragged binary id.
constexpr host::PMFlavor kDAMFlavor = 0x4D46;

} // namespace tern
