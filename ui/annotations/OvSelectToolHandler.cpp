/*
 * Pairs the push of a select tool's key handler with its removal, the caller's flag being the only
 * state kept between the two calls.
 */
#include "OvSelectToolHandler.h"

#include "core/InterfacePtr.h"
#include "ui/EventHandlerStack.h"
#include "ui/SelectionManager.h"

void OvPushSelectToolHandler(host::HostObject* toolBoss, host::InterfaceID handler, bool& pushed)
{
    if (host::SelectionManager* selection = host::SelectionManager::Get())
        selection->DeselectAll();
    // A repeated call has cleared the selection by now but pushes nothing.
    if (pushed)
        return;
    host::InterfacePtr<host::IEventHandler> keys(toolBoss, handler);
    if (!keys)
        return;
    host::GetEventDispatcher().Push(keys.get(), true);
    pushed = true;
}

void OvRemoveSelectToolHandler(host::HostObject* toolBoss, host::InterfaceID handler, bool& pushed)
{
    if (!pushed)
        return;
    // Cleared before the query, so it ends false even when the handler is not found.
    pushed = false;
    host::InterfacePtr<host::IEventHandler> keys(toolBoss, handler);
    if (keys)
        static_cast<void>(host::GetEventDispatcher().Remove(keys.get()));
}
