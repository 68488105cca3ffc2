#include "TernToolInfoView.h"

#include "OvImplementationFactory.h"
#include "TernPaletteRegistration.h"
#include "TernToolInfoPalette.h"

#include "ui/ControlView.h"

OV_REGISTER_IMPLEMENTATION(TernToolInfoView, host::IControlView, tern::kToolInfoPalette.viewImpl);

TernToolInfoView::~TernToolInfoView() = default;

JuceIDPanel* TernToolInfoView::CreateComponent() { return new TernToolInfoPalette; }

std::string RegisterToolInfoPalette(host::PlugInRegistrar& registrar)
{
    return RegisterJucePanelPalette(registrar, tern::kToolInfoPalette, {300, 400});
}
