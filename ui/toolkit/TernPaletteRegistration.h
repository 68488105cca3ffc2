// The registration of a TernDesk palette whose panel is a JucePanelView holding one view
// of the palette's own class: the panel and view classes, then the palette itself (not
// shown at start), which the host lists in its Window menu.
#pragma once

#include "TernPaletteIds.h"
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

// The same for the palette of `ids` whose view's one interface is its implementation as a
// control view, `size` at first show.
[[nodiscard]] std::string RegisterJucePanelPalette(host::PlugInRegistrar& registrar, const TernPaletteIds& ids,
                                                   host::PMPoint size);
