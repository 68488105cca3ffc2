/*
 * Wraps the caller's content in a new main panel and keeps a weak pointer to that panel, which
 * turns null when the view deletes it.
 */
#include "OvDialogView.h"

#include "OvImplementationFactory.h"
#include "ToolkitIDs.h"

OV_REGISTER_IMPLEMENTATION(OvDialogView, host::IControlView, tern::kOvDialogViewImpl);

JuceIDPanel* OvDialogView::CreateComponent()
{
    auto* panel = new OvJuceDialogMainPanel(mContent);
    mMainPanel = panel;
    return panel;
}

void OvDialogView::ReleaseContent()
{
    // Cleared as well, so that a panel made after this does not pick the content up again.
    mContent = nullptr;
    if (mMainPanel) static_cast<void>(mMainPanel->ReleaseContent());
}
