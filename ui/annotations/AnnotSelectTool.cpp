#include "AnnotSelectTool.h"
#include "TernAnnotPanel.h"

#include "OvAnnotOwnership.h"
#include "TernLocalLoginHook.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "OvSelectToolHandler.h"
#include "annotations/IOvAnnotDoc.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

OV_REGISTER_IMPLEMENTATION(AnnotSelectTool, host::ITool, tern::kAnnotSelectToolImpl);

AnnotSelectTool::AnnotSelectTool(host::HostObject* boss)
    : OvOverlayTool(boss, host::kToolSelectionTool, tern::kAnnotSelectToolWidget, tern::kAnnotSelectToolStringKey)
{
}

void AnnotSelectTool::Select()
{
    OvOverlayTool::Select();
    OvPushSelectToolHandler(GetBoss(), tern::IID_IOVANNOTSELECTKEYHANDLER, mHandlerPushed);
    TernRequestLocalLogin();
}

void AnnotSelectTool::Deselect()
{
    OvOverlayTool::Deselect();
    OvRemoveSelectToolHandler(GetBoss(), tern::IID_IOVANNOTSELECTKEYHANDLER, mHandlerPushed);
    host::Session* session = host::Session::Get();
    if (!session)
        return;
    for (host::Database* db : session->Documents()) {
        host::Document* doc = host::GetDocument(db);
        host::InterfacePtr<IOvAnnotDoc> annotations(doc ? host::UIDRef(db, doc->GetUID()) : host::UIDRef());
        if (annotations)
            annotations->DeselectAll();
    }
    if (TernAnnotPanel* panel = TernAnnotPanel::GetInstance())
        panel->SetSelection({}, false);
}
