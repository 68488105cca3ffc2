#include "ui/KeyFocus.h"

namespace host {

namespace {
InterfacePtr<IEventHandler> gFocus;
}

IEventHandler* GetKeyFocus() { return gFocus.get(); }

void SetKeyFocus(IEventHandler* handler) { gFocus = InterfacePtr<IEventHandler>::Keep(handler); }

void DropKeyFocusOn(const HostObject* boss)
{
    if (gFocus && gFocus->GetBoss() == boss) gFocus.reset();
}

} // namespace host
