// The extension event bus: interface 0x20D01 on the session object. Extensions (panels
// that are not plug-ins) and plug-ins exchange events through it: an event has a type, a
// scope, the application's and the sending extension's IDs, and UTF-8 data.
//
// Events may be dispatched from any thread; listeners are always called on the main
// thread, from the main loop, in the order the events were dispatched (never inside
// DispatchEvent). A listener is called for events of its type that arrive while it is
// added; one removed before an event is delivered does not get it.
#pragma once

#include "core/ObjectModel.h"

#include <string>

namespace host {

constexpr InterfaceID IID_IEVENTBUS{0x20D01};

struct ExtensionEvent {
    std::string type;
    int32_t scope = 1; // 1: the application
    std::string appId = "IDSN";
    std::string extensionId;
    std::string data;
};

// A listener: a function and the caller's context, called with each event of its type.
using EventCallback = void (*)(const ExtensionEvent& event, void* context);

class IEventBus : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IEVENTBUS;
    // Adds the listener (once: the same function, context and type again changes
    // nothing); false for an empty type or a null function.
    virtual bool AddEventListener(const std::string& type, EventCallback callback, void* context) = 0;
    virtual void RemoveEventListener(const std::string& type, EventCallback callback, void* context) = 0;
    // From any thread: queues the event for the listeners of its type; false for an empty
    // type or when the bus has no loop to deliver on.
    virtual bool DispatchEvent(const ExtensionEvent& event) = 0;
};

} // namespace host
