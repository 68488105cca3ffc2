/*
 * Turns a palette's IDs into two host classes and one palette definition. The overload taking
 * TernPaletteIds only fills a TernPaletteSpec and hands it to the other, which registers the panel
 * class, then the view class, and last the palette that refers to both by their class IDs.
 */
#include "TernPaletteRegistration.h"

#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"
#include "ui/EventHandler.h"

#include <algorithm>

std::string RegisterJucePanelPalette(host::PlugInRegistrar& registrar, const TernPaletteSpec& spec)
{
    registrar.RegisterClass({spec.panelClass, host::kPalettePanelBoss, {{host::IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}});
    // The view's widget takes the host's key focus through the toolkit's handler, unless
    // the view brings a handler of its own.
    host::InterfaceMap view = spec.viewInterfaces;
    // Looked up first so that a view with its own handler does not end up with two entries for one
    // interface ID.
    if (std::none_of(view.begin(), view.end(), [](const auto& entry) { return entry.first == host::IID_IEVENTHANDLER; }))
        view.emplace_back(host::IID_IEVENTHANDLER, tern::kJuceViewEventHandlerImpl);
    registrar.RegisterClass({spec.viewClass, host::kControlViewBoss, view});
    host::PaletteDefinition palette;
    palette.id = spec.id;
    palette.title = spec.titleKey;
    palette.panelClass = spec.panelClass;
    palette.views = {{spec.viewClass, spec.viewWidget}};
    palette.size = spec.size;
    palette.shownAtStart = false;
    return host::RegisterPalette(registrar.GetPluginID(), palette);
}

std::string RegisterJucePanelPalette(host::PlugInRegistrar& registrar, const TernPaletteIds& ids, host::PMPoint size)
{
    // This map has no event handler, so the other overload adds the toolkit's.
    const host::InterfaceMap view{{host::IID_ICONTROLVIEW, ids.viewImpl}};
    return RegisterJucePanelPalette(
        registrar, {ids.widget, ids.titleKey, ids.panelClass, ids.viewClass, view, ids.viewWidget, size});
}
