#include "ImportRegistration.h"

#include "ImportPaletteIDs.h"
#include "TernPaletteRegistration.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"

std::string RegisterImportPalette(host::PlugInRegistrar& registrar)
{
    return RegisterJucePanelPalette(registrar, {tern::kImportPaletteWidget,
                                                tern::kImportPaletteTitleKey,
                                                tern::kImportPanelBoss,
                                                tern::kTernImportViewBoss,
                                                {{host::IID_ICONTROLVIEW, tern::kTernImportViewImpl}},
                                                tern::kImportViewWidget,
                                                {250, 200}});
}
