#include "TernAutotagSelectTool.h"
#include "TernAutotagPalette.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "OvSelectToolHandler.h"
#include "annotations/ITernAutotagDoc.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagSelectTool, host::ITool, tern::kTernAutotagSelectToolImpl);

TernAutotagSelectTool::TernAutotagSelectTool(host::HostObject* boss)
    : OvOverlayTool(boss, host::kToolSelectionTool, tern::kTernAutotagSelectToolWidget,
                    tern::kTernAutotagSelectToolStringKey)
{
}

void TernAutotagSelectTool::Select()
{
    OvOverlayTool::Select();
    OvPushSelectToolHandler(GetBoss(), tern::IID_ITERNAUTOTAGSELECTKEYHANDLER, mHandlerPushed);
}

void TernAutotagSelectTool::Deselect()
{
    OvOverlayTool::Deselect();
    OvRemoveSelectToolHandler(GetBoss(), tern::IID_ITERNAUTOTAGSELECTKEYHANDLER, mHandlerPushed);
    host::Session* session = host::Session::Get();
    if (!session)
        return;
    for (host::Database* db : session->Documents()) {
        host::Document* doc = host::GetDocument(db);
        host::InterfacePtr<ITernAutotagDoc> regions(doc ? host::UIDRef(db, doc->GetUID()) : host::UIDRef());
        if (regions)
            regions->DeselectAll();
    }
    if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
        palette->RegionSelectionChanged(nullptr);
}
