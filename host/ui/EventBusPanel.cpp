/*
 * Ties a panel to the session's bus for its lifetime: the constructor adds one static callback
 * under each type with the panel as context, and the destructor removes the same combinations, so
 * the bus keeps no pointer to a destroyed panel.
 */
#include "ui/EventBusPanel.h"

#include "app/Session.h"

namespace host {

EventBusPanel::EventBusPanel(std::string extensionId, std::vector<std::string> types)
    : mExtensionId(std::move(extensionId)), mTypes(std::move(types))
{
    if (Session* s = Session::Get()) mBus = QueryAs<IEventBus>(s->GetSessionObject());
    if (!mBus) return;
    for (const std::string& t : mTypes) static_cast<void>(mBus->AddEventListener(t, &EventBusPanel::OnEvent, this));
}

EventBusPanel::~EventBusPanel()
{
    if (!mBus) return;
    for (const std::string& t : mTypes) mBus->RemoveEventListener(t, &EventBusPanel::OnEvent, this);
}

bool EventBusPanel::Send(const std::string& type, const std::string& data)
{
    if (!mBus) return false;
    ExtensionEvent e;
    e.type = type;
    e.extensionId = mExtensionId;
    e.data = data;
    return mBus->DispatchEvent(e);
}

void EventBusPanel::OnEvent(const ExtensionEvent& event, void* self)
{
    auto* panel = static_cast<EventBusPanel*>(self);
    // The bus matches by type alone, so a panel also hears its own events; comparing sender IDs
    // drops them.
    if (event.extensionId != panel->mExtensionId) panel->mReceived.push_back(event);
}

} // namespace host
