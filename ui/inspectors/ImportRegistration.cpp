#include "ImportRegistration.h"

#include "ImportPaletteIDs.h"
#include "TernPaletteRegistration.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"

std::string RegisterImportPalette(host::PlugInRegistrar& registrar)
{
    const TernPaletteSpec spec = NumberedPaletteSpec(tern::kImportPaletteWidget, tern::kImportPaletteTitleKey,
                                                     tern::kTernImportViewImpl, tern::kImportViewWidget, {250, 200});
    return RegisterJucePanelPalette(registrar, spec);
}
