/*
 * Describes the object property palette by its widget, title key, panel and view classes, and
 * registers it with the host.
 */
#include "TernPalettes.h"

#include "TernObjectPropertyIDs.h"
#include "TernPaletteRegistration.h"

#include "ui/ControlView.h"

std::vector<std::string> RegisterTernPalettes(host::PlugInRegistrar& registrar)
{
    std::vector<std::string> refused;
    const TernPaletteSpec objectProperties{tern::kTernObjectPropertyPaletteWidget,
                                           L"0x186200kTernObjectPropertyPaletteKey",
                                           tern::kTernObjectPropertyPanelBoss,
                                           tern::kTernObjectPropertyViewBoss,
                                           {{host::IID_ICONTROLVIEW, tern::kTernObjectPropertyViewImpl}},
                                           tern::kTernObjectPropertyViewWidget,
                                           {420, 600}};
    // An empty text means success. A refusal is returned to the caller as text rather than
    // stopping here, so the caller has to look at the list.
    if (std::string error = RegisterJucePanelPalette(registrar, objectProperties); !error.empty())
        refused.push_back(error);
    return refused;
}
