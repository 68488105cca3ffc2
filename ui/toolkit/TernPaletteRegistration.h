// The registration of a TernDesk palette whose panel is a JucePanelView holding one view
// of the palette's own class: the panel and view classes, then the palette itself (not
// shown at start), which the host lists in its Window menu.
#pragma once

#include "core/HostObject.h"
#include "ui/UIRegistrations.h"

#include <string>

namespace host {
class PlugInRegistrar;
}

struct TernPaletteSpec {
    host::WidgetID id;                  // the palette's widget ID
    const wchar_t* titleKey;            // string-table key of its title
    host::ClassID panelClass;           // class of its JucePanelView panel
    host::ClassID viewClass;            // class of its one view
    host::InterfaceMap viewInterfaces;  // the view class's interfaces, its control view first
    host::WidgetID viewWidget;          // the view's widget ID
    host::PMPoint size;                 // the panel's size at first show
};

// Registers the classes with `registrar` and the palette for its plug-in; the host's
// refusal, empty when the palette was taken.
[[nodiscard]] std::string RegisterJucePanelPalette(host::PlugInRegistrar& registrar, const TernPaletteSpec& spec);

// The TernPaletteSpec of a palette numbered the usual way: its panel's class numbered after the
// palette's widget `id`, its view's class after the view's implementation `view` (a
// control view, the view's one interface).
TernPaletteSpec NumberedPaletteSpec(host::WidgetID id, const wchar_t* titleKey, host::ImplementationID view,
                                    host::WidgetID viewWidget, host::PMPoint size);
