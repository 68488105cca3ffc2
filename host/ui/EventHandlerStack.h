// The event dispatcher: a stack of event handlers that see keys before the key focus
// does. Keys go to the handler pushed last first, on down to the first pushed, then to
// the key focus; the first that consumes a key stops it. Every key event also sets the
// live key states (VirtualKey.h). Main thread only.
#pragma once

#include "ui/EventHandler.h"

#include <vector>

namespace host {

class EventHandlerStack {
public:
    // Pushes `handler` (kept: a reference is held while it is on the stack); with
    // `activate`, it is told Activate. A handler already on the stack is not pushed again.
    void Push(IEventHandler* handler, bool activate);
    // Takes `handler` off the stack (it is told Deactivate when it was activated); false
    // when it is not there.
    bool Remove(IEventHandler* handler);
    // Drops every handler on `plugin`'s classes (its plug-in is unloaded), without calls.
    void DropHandlersOf(PluginID plugin);
    void Clear();
    int32_t Depth() const { return static_cast<int32_t>(mHandlers.size()); }

    // Dispatches a key event (kKeyDown or kKeyUp): KeyCmd for a key down with the
    // command modifier, KeyDown or KeyUp otherwise. True when a handler consumed it.
    // Handlers may push or remove handlers meanwhile: the stack as it was at the start
    // is asked, skipping those removed since.
    bool DispatchKey(const HostEvent& e);

private:
    struct Entry {
        InterfacePtr<IEventHandler> handler;
        bool activated = false;
    };
    std::vector<Entry> mHandlers;
};

// The application's dispatcher.
EventHandlerStack& GetEventDispatcher();

} // namespace host
