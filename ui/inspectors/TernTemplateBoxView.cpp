#include "TernTemplateBoxView.h"

#include "OvImplementationFactory.h"
#include "TernPaletteRegistration.h"
#include "TernTemplateBoxPalette.h"

#include "ui/ControlView.h"

OV_REGISTER_IMPLEMENTATION(TernTemplateBoxView, host::IControlView, tern::kTemplateBoxPalette.viewImpl);

TernTemplateBoxView::~TernTemplateBoxView() = default;

JuceIDPanel* TernTemplateBoxView::CreateComponent() { return new TernTemplateBoxPalette; }

std::string RegisterTemplateBoxPalette(host::PlugInRegistrar& registrar)
{
    return RegisterJucePanelPalette(registrar, tern::kTemplateBoxPalette, {150, 50});
}
