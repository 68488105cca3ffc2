/*
 * Supplies the import palette's ids and 250 x 200 size to the shared panel registration and
 * returns its answer.
 */
#include "ImportRegistration.h"

#include "InspectorPaletteIDs.h"
#include "TernPaletteRegistration.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"

std::string RegisterImportPalette(host::PlugInRegistrar& registrar)
{
    return RegisterJucePanelPalette(registrar, tern::kImportPalette, {250, 200});
}
