#include "TernToolInfoView.h"

#include "OvImplementationFactory.h"
#include "TernPaletteRegistration.h"
#include "TernToolInfoPalette.h"

#include "ui/ControlView.h"

OV_REGISTER_IMPLEMENTATION(TernToolInfoView, host::IControlView, tern::kTernToolInfoViewImpl);

TernToolInfoView::~TernToolInfoView() = default;

JuceIDPanel* TernToolInfoView::CreateComponent() { return new TernToolInfoPalette; }

std::string RegisterToolInfoPalette(host::PlugInRegistrar& registrar)
{
    const TernPaletteSpec spec = NumberedPaletteSpec(tern::kToolInfoPaletteWidget, tern::kToolInfoPaletteTitleKey,
                                                     tern::kTernToolInfoViewImpl, tern::kToolInfoViewWidget,
                                                     {300, 400});
    return RegisterJucePanelPalette(registrar, spec);
}
