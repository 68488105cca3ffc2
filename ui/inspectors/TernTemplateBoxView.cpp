#include "TernTemplateBoxView.h"

#include "OvImplementationFactory.h"
#include "TernPaletteRegistration.h"
#include "TernTemplateBoxPalette.h"

#include "ui/ControlView.h"

OV_REGISTER_IMPLEMENTATION(TernTemplateBoxView, host::IControlView, tern::kTernTemplateBoxViewImpl);

TernTemplateBoxView::~TernTemplateBoxView() = default;

JuceIDPanel* TernTemplateBoxView::CreateComponent() { return new TernTemplateBoxPalette; }

std::string RegisterTemplateBoxPalette(host::PlugInRegistrar& registrar)
{
    const TernPaletteSpec spec = NumberedPaletteSpec(tern::kTemplateBoxPaletteWidget, tern::kTemplateBoxPaletteTitleKey,
                                                     tern::kTernTemplateBoxViewImpl, tern::kTemplateBoxViewWidget,
                                                     {150, 50});
    return RegisterJucePanelPalette(registrar, spec);
}
