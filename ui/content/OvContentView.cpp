#include "OvContentView.h"

#include "OvImplementationFactory.h"
#include "TernContentPalette.h"
#include "TernPaletteRegistration.h"
#include "ToolkitIDs.h"


OV_REGISTER_IMPLEMENTATION(OvContentView, host::IControlView, tern::kOvContentViewImpl);

OvContentView::~OvContentView() = default;

JuceIDPanel* OvContentView::CreateComponent()
{
    return new TernContentPalette;
}

std::string RegisterContentPalette(host::PlugInRegistrar& registrar)
{
    return RegisterJucePanelPalette(registrar, {tern::kContentPaletteWidget,
                                                tern::kContentPaletteTitleKey,
                                                tern::kOvContentPanelBoss,
                                                tern::kOvContentViewBoss,
                                                {{host::IID_ICONTROLVIEW, tern::kOvContentViewImpl}},
                                                tern::kContentViewWidget,
                                                {300, 620}});
}
