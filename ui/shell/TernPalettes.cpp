#include "TernPalettes.h"

#include "TernObjectPropertyIDs.h"
#include "ToolkitIDs.h"
#include "ui/ControlView.h"
#include "ui/UIRegistrations.h"

std::vector<std::string> RegisterTernPalettes(host::PlugInRegistrar& registrar)
{
    std::vector<std::string> refused;
    auto palette = [&](host::WidgetID id, const wchar_t* titleKey, host::ClassID panel, host::ClassID view,
                       host::ImplementationID viewImpl, host::WidgetID viewWidget, host::PMPoint size) {
        registrar.RegisterClass({panel, host::kPalettePanelBoss, {{host::IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}});
        registrar.RegisterClass({view, host::kControlViewBoss, {{host::IID_ICONTROLVIEW, viewImpl}}});
        host::PaletteDefinition def;
        def.id = id;
        def.title = titleKey;
        def.panelClass = panel;
        def.views = {{view, viewWidget}};
        def.size = size;
        def.shownAtStart = false;
        if (std::string error = host::RegisterPalette(registrar.GetPluginID(), def); !error.empty())
            refused.push_back(error);
    };
    palette(tern::kTernObjectPropertyPaletteWidget, L"0x186200kTernObjectPropertyPaletteKey",
            tern::kTernObjectPropertyPanelBoss, tern::kTernObjectPropertyViewBoss, tern::kTernObjectPropertyViewImpl,
            tern::kTernObjectPropertyViewWidget, {420, 600});
    return refused;
}
