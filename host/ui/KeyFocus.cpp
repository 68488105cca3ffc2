/*
 * Holds one counted reference to the focused handler; gFocus is already swapped when Deactivate
 * runs.
 */
#include "ui/KeyFocus.h"

namespace host {

namespace {
InterfacePtr<IEventHandler> gFocus;
}

IEventHandler* GetKeyFocus() { return gFocus.get(); }

void SetKeyFocus(IEventHandler* handler)
{
    if (handler == gFocus.get()) return;
    InterfacePtr<IEventHandler> previous = std::move(gFocus);
    gFocus = InterfacePtr<IEventHandler>::Keep(handler);
    if (previous) previous->Deactivate();
    // The temporary reference keeps the handler alive if Activate itself changes the focus.
    if (gFocus) InterfacePtr<IEventHandler>::Keep(gFocus.get())->Activate(); // it may move the focus on
}

void DropKeyFocusOn(const HostObject* boss)
{
    if (gFocus && gFocus->GetBoss() == boss) gFocus.reset();
}

} // namespace host
