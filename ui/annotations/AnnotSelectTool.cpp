/*
 * Extends the overlay select tool with a login request after the base selection, and with a
 * clearing step that covers both the documents and the annotation panel.
 */
#include "AnnotSelectTool.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "TernAnnotPanel.h"
#include "TernLocalLoginHook.h"
#include "annotations/IOvAnnotDoc.h"

OV_REGISTER_IMPLEMENTATION(AnnotSelectTool, host::ITool, tern::kAnnotSelectToolImpl);

AnnotSelectTool::AnnotSelectTool(host::HostObject* boss)
    : OvOverlaySelectTool(boss, tern::kAnnotSelectToolWidget, tern::kAnnotSelectToolStringKey,
                          tern::IID_IOVANNOTSELECTKEYHANDLER)
{
}

void AnnotSelectTool::Select()
{
    OvOverlaySelectTool::Select();
    TernRequestLocalLogin();
}

void AnnotSelectTool::ClearSelection()
{
    // The panel gets its own empty selection; without a panel only the documents are cleared.
    DeselectAllDocuments<IOvAnnotDoc>();
    if (TernAnnotPanel* panel = TernAnnotPanel::GetInstance())
        panel->SetSelection({}, false);
}
