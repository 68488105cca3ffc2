/*
 * Configures the shared select tool with the autotag widget, string key and key handler interface,
 * and supplies the step that clears the region selection.
 */
#include "TernAutotagSelectTool.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "TernAutotagPalette.h"
#include "annotations/ITernAutotagDoc.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagSelectTool, host::ITool, tern::kTernAutotagSelectToolImpl);

TernAutotagSelectTool::TernAutotagSelectTool(host::HostObject* boss)
    : OvOverlaySelectTool(boss, tern::kTernAutotagSelectToolWidget, tern::kTernAutotagSelectToolStringKey,
                          tern::IID_ITERNAUTOTAGSELECTKEYHANDLER)
{
}

void TernAutotagSelectTool::ClearSelection()
{
    DeselectAllDocuments<ITernAutotagDoc>();
    // A null layer makes an open palette drop its region pointers and return to the defaults.
    if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
        palette->RegionSelectionChanged(nullptr);
}
