// A stand-in for an extension panel on the event bus (the panels themselves are not
// part of the host), for tests and automation: it listens for the given event types,
// keeps what others send, and sends events under its own extension ID. Main thread only
// (its listener runs there); it must go before the session does.
#pragma once

#include "ui/EventBus.h"

#include <string>
#include <vector>

namespace host {

class EventBusPanel {
public:
    // Listens on the session's bus for `types`; `extensionId` is the ID it sends with.
    EventBusPanel(std::string extensionId, std::vector<std::string> types);
    ~EventBusPanel();
    EventBusPanel(const EventBusPanel&) = delete;
    EventBusPanel& operator=(const EventBusPanel&) = delete;

    // False when the session has no bus.
    bool IsConnected() const { return mBus.get() != nullptr; }
    // Sends an event of `type` with `data`, as the panel; false when it cannot.
    [[nodiscard]] bool Send(const std::string& type, const std::string& data);
    // Events of the listened types that others sent, oldest first.
    const std::vector<ExtensionEvent>& Received() const { return mReceived; }
    void ClearReceived() { mReceived.clear(); }

private:
    static void OnEvent(const ExtensionEvent& event, void* self);

    std::string mExtensionId;
    std::vector<std::string> mTypes;
    InterfacePtr<IEventBus> mBus;
    std::vector<ExtensionEvent> mReceived;
};

} // namespace host
