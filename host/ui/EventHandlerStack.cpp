/*
 * Routes each key event through the pushed handlers, newest first, and then to the key focus,
 * until one consumes it. The live key states are updated before any handler runs, so handlers can
 * read them. Entries hold references, and the unregister hook added at static initialisation drops
 * the handlers of a plug-in that goes.
 */
#include "ui/EventHandlerStack.h"

#include "app/PlugIn.h"
#include "ui/KeyFocus.h"

#include <algorithm>

namespace host {

namespace {
void DropStackHandlersOf(PluginID plugin) { GetEventDispatcher().DropHandlersOf(plugin); }
const bool gStackHookAdded = (AddPlugInUnregisterHook(&DropStackHandlersOf), true);
} // namespace

void EventHandlerStack::Push(IEventHandler* handler, bool activate)
{
    if (!handler) return;
    for (const Entry& e : mHandlers)
        if (e.handler.get() == handler) return;
    mHandlers.push_back({InterfacePtr<IEventHandler>::Keep(handler), activate});
    if (activate) handler->Activate();
}

bool EventHandlerStack::Remove(IEventHandler* handler)
{
    auto it = std::find_if(mHandlers.begin(), mHandlers.end(), [&](const Entry& e) { return e.handler.get() == handler; });
    if (it == mHandlers.end()) return false;
    // The entry is moved out before Deactivate runs, which keeps the handler referenced and lets
    // it push or remove handlers without disturbing this iterator.
    Entry gone = std::move(*it);
    mHandlers.erase(it);
    if (gone.activated) gone.handler->Deactivate();
    return true;
}

void EventHandlerStack::DropHandlersOf(PluginID plugin)
{
    // The plug-in's classes are gone already when its hooks run.
    const ObjectModel& om = GetObjectModel();
    std::erase_if(mHandlers, [&](const Entry& e) {
        const ClassID cls = e.handler->GetBoss()->GetClass();
        // An unregistered class has no owner left to compare, so its handlers go whichever plug-in
        // is named.
        return !om.IsClassRegistered(cls) || om.ClassOwner(cls) == plugin;
    });
}

void EventHandlerStack::Clear() { mHandlers.clear(); }

bool EventHandlerStack::DispatchKey(const HostEvent& e)
{
    uint32_t states = e.modifiers & (kShiftModifier | kOptionModifier | kCommandModifier);
    uint32_t space = CurrentKeyStates() & kSpaceHeld;
    // The space bit carries over from earlier events: with space held, pressing A keeps it set.
    // The space key's own event replaces the carried bit.
    if (e.key == kVirtualSpaceKey) space = e.type == HostEvent::kKeyDown ? kSpaceHeld : 0;
    SetKeyStates(states | space | (e.modifiers & kSpaceHeld));

    auto send = [&](IEventHandler* h) {
        // Key up is tested first, so a release with the command modifier held still goes to KeyUp.
        if (e.type == HostEvent::kKeyUp) return h->KeyUp(e);
        if (e.modifiers & kCommandModifier) return h->KeyCmd(e);
        return h->KeyDown(e);
    };
    std::vector<InterfacePtr<IEventHandler>> snapshot;
    for (auto it = mHandlers.rbegin(); it != mHandlers.rend(); ++it)
        snapshot.push_back(InterfacePtr<IEventHandler>::Keep(it->handler.get()));
    for (const auto& h : snapshot) {
        bool still = std::any_of(mHandlers.begin(), mHandlers.end(), [&](const Entry& x) { return x.handler.get() == h.get(); });
        if (still && send(h.get())) return true;
    }
    // The focus is read after the stack has been asked, so a handler that moves it without
    // consuming the key sends the key to the new focus.
    InterfacePtr<IEventHandler> focus = InterfacePtr<IEventHandler>::Keep(GetKeyFocus());
    return focus && send(focus.get());
}

EventHandlerStack& GetEventDispatcher()
{
    static EventHandlerStack stack;
    return stack;
}

} // namespace host
