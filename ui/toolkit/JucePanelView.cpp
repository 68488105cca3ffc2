/*
 * Passes the size question of a resize on to the panel's first widget; when that is a JuceView,
 * its JUCE panel gives the answer.
 */
#include "JucePanelView.h"

#include "OvImplementationFactory.h"
#include "ToolkitIDs.h"

#include "core/InterfacePtr.h"
#include "core/ObjectModel.h"
#include "ui/DialogController.h"

OV_REGISTER_IMPLEMENTATION(JucePanelView, host::IControlView, tern::kJucePanelViewImpl);

host::PMPoint JucePanelView::ConstrainDimensions(const host::PMPoint& dimensions) const
{
    auto panel = host::QueryAs<host::IPanelControlData>(GetBoss());
    // The length is checked first so that index 0 exists when GetWidget is called.
    if (!panel || panel->Length() == 0) return dimensions;
    auto first = host::QueryAs<host::IControlView>(panel->GetWidget(0).get());
    return first ? first->ConstrainDimensions(dimensions) : dimensions;
}
