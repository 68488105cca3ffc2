#include "OvContentView.h"

#include "OvImplementationFactory.h"
#include "TernContentPalette.h"
#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "ui/UIRegistrations.h"

OV_REGISTER_IMPLEMENTATION(OvContentView, host::IControlView, tern::kOvContentViewImpl);

OvContentView::~OvContentView() = default;

JuceIDPanel* OvContentView::CreateComponent()
{
    return new TernContentPalette;
}

std::string RegisterContentPalette(host::PlugInRegistrar& registrar)
{
    registrar.RegisterClass({tern::kOvContentViewBoss, host::kControlViewBoss,
                             {{host::IID_ICONTROLVIEW, tern::kOvContentViewImpl}}});
    registrar.RegisterClass({tern::kOvContentPanelBoss, host::kPalettePanelBoss,
                             {{host::IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}});
    host::PaletteDefinition palette;
    palette.id = tern::kContentPaletteWidget;
    palette.title = tern::kContentPaletteTitleKey;
    palette.panelClass = tern::kOvContentPanelBoss;
    palette.views = {{tern::kOvContentViewBoss, tern::kContentViewWidget}};
    palette.size = {300, 620};
    palette.shownAtStart = false;
    return host::RegisterPalette(registrar.GetPluginID(), palette);
}
