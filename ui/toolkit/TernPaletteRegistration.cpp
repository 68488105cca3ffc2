#include "TernPaletteRegistration.h"

#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"

std::string RegisterJucePanelPalette(host::PlugInRegistrar& registrar, const TernPaletteSpec& spec)
{
    registrar.RegisterClass({spec.panelClass, host::kPalettePanelBoss, {{host::IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}});
    registrar.RegisterClass({spec.viewClass, host::kControlViewBoss, spec.viewInterfaces});
    host::PaletteDefinition palette;
    palette.id = spec.id;
    palette.title = spec.titleKey;
    palette.panelClass = spec.panelClass;
    palette.views = {{spec.viewClass, spec.viewWidget}};
    palette.size = spec.size;
    palette.shownAtStart = false;
    return host::RegisterPalette(registrar.GetPluginID(), palette);
}
