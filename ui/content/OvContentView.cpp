/*
 * Ties the content view to its implementation id and registers its palette at 300 by 620, passing
 * back the registration's error text.
 */
#include "OvContentView.h"

#include "OvImplementationFactory.h"
#include "TernContentPalette.h"
#include "TernPaletteRegistration.h"
#include "ToolkitIDs.h"

OV_REGISTER_IMPLEMENTATION(OvContentView, host::IControlView, tern::kContentPalette.viewImpl);

std::string RegisterContentPalette(host::PlugInRegistrar& registrar)
{
    return RegisterJucePanelPalette(registrar, tern::kContentPalette, {300, 620});
}
