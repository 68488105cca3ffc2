/*
 * When the dialog closes, goes from the controller's boss to the dialog, its panel data and the
 * view widget, and has the view let go of its content.
 */
#include "JuceDlgDialogController.h"

#include "OvDialogView.h"
#include "OvImplementationFactory.h"
#include "ToolkitIDs.h"

#include "core/InterfacePtr.h"
#include "core/ObjectModel.h"

OV_REGISTER_IMPLEMENTATION(JuceDlgDialogController, host::IDialogController, tern::kJuceDlgDialogControllerImpl);

void JuceDlgDialogController::OnDialogClosing()
{
    auto dialog = host::QueryAs<host::IDialog>(GetBoss());
    if (!dialog) return;
    auto panel = host::QueryAs<host::IPanelControlData>(dialog->GetBoss());
    if (!panel) return;
    host::ObjRef<host::HostObject> widget =
        panel->FindWidget(tern::kOvDialogViewWidgetID, host::IPanelControlData::kMaxDepth);
    auto view = host::QueryAs<host::IControlView>(widget.get());
    // The cast gives null for a missing view as well as for one of another kind, so both are
    // passed over.
    if (auto* dialogView = dynamic_cast<OvDialogView*>(view.get())) dialogView->ReleaseContent();
}
