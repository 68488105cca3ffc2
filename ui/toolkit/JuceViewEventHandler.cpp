#include "JuceViewEventHandler.h"

#include "JuceView.h"
#include "OvImplementationFactory.h"
#include "ToolkitIDs.h"

#include "core/InterfacePtr.h"

OV_REGISTER_IMPLEMENTATION(JuceViewEventHandler, host::IEventHandler, tern::kJuceViewEventHandlerImpl);

namespace {

// The JuceView on the handler's object; null when the view is of another kind.
JuceView* JuceViewOnBoss(host::HostObject* boss)
{
    host::InterfacePtr<host::IControlView> view = host::QueryAs<host::IControlView>(boss);
    return dynamic_cast<JuceView*>(view.get());
}

} // namespace

void JuceViewEventHandler::Activate()
{
    if (JuceView* view = JuceViewOnBoss(GetBoss())) view->TakeKeyFocus();
}

void JuceViewEventHandler::Deactivate()
{
    if (JuceView* view = JuceViewOnBoss(GetBoss())) view->LoseKeyFocus();
}
