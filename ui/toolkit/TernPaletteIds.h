// The host IDs of a TernDesk palette whose panel (a JucePanelView) holds one view: the
// palette's widget, the view's widget and implementation, the panel's and the view's
// classes, and the string-table key of the palette's title.
#pragma once

#include "core/HostIds.h"

#include <cstdint>

struct TernPaletteIds {
    host::WidgetID widget;
    host::WidgetID viewWidget;
    host::ImplementationID viewImpl;
    host::ClassID panelClass;
    host::ClassID viewClass;
    const wchar_t* titleKey;
};

// What a palette's view class is numbered after: the view's implementation (the usual
// way) or the view's widget.
enum class TernViewClassNumber { kAfterImplementation, kAfterWidget };

// The IDs of a palette numbered the usual way: its panel's class numbered after its
// widget, its view's class as `viewClass` says.
constexpr TernPaletteIds NumberedPaletteIds(uint32_t widget, uint32_t viewWidget, uint32_t viewImpl,
                                            const wchar_t* titleKey,
                                            TernViewClassNumber viewClass = TernViewClassNumber::kAfterImplementation)
{
    const uint32_t view = viewClass == TernViewClassNumber::kAfterWidget ? viewWidget : viewImpl;
    return {host::WidgetID{widget}, host::WidgetID{viewWidget}, host::ImplementationID{viewImpl},
            host::ClassID{widget},  host::ClassID{view},        titleKey};
}
