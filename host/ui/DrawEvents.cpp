/*
 * Routes each draw message to a list of handlers kept sorted by priority. InstallProviders creates
 * the service's handler objects, which then call RegisterHandler themselves; Dispatch walks the
 * message's list until a handler ends it. The lists hold one reference per registration, while
 * mProviders keeps the created objects until RemoveProviders.
 */
#include "ui/DrawEvents.h"

#include "core/SessionServices.h"

#include <algorithm>

namespace host {

// The position in this table is also the index into kNames and mHandlers, so their order and size
// must change together. The IDs jump from 10514 to 10518, so subtracting 10500 would not give the
// index: 10518 stands at 15.
const std::array<int32_t, 21> kDrawMessages = {
    kDrawSpreadMessage,     kBeginSpreadMessage,     kEndSpreadMessage,       kDrawSpreadPageMessage,
    kBeginSpreadPageMessage, kEndSpreadPageMessage,  kDrawLayerMessage,       kBeginLayerMessage,
    kEndLayerMessage,       kDrawPageMessage,        kBeginPageMessage,       kEndPageMessage,
    kDrawGroupMessage,      kBeginGroupMessage,      kEndGroupMessage,        kDrawShapeMessage,
    kBeginShapeMessage,     kEndShapeMessage,        kDrawMasterSpreadMessage, kBeginMasterSpreadMessage,
    kEndMasterSpreadMessage};

const char* DrawMessageName(int32_t message)
{
    static const char* const kNames[] = {
        "kDrawSpreadMessage",     "kBeginSpreadMessage",     "kEndSpreadMessage",       "kDrawSpreadPageMessage",
        "kBeginSpreadPageMessage", "kEndSpreadPageMessage",  "kDrawLayerMessage",       "kBeginLayerMessage",
        "kEndLayerMessage",       "kDrawPageMessage",        "kBeginPageMessage",       "kEndPageMessage",
        "kDrawGroupMessage",      "kBeginGroupMessage",      "kEndGroupMessage",        "kDrawShapeMessage",
        "kBeginShapeMessage",     "kEndShapeMessage",        "kDrawMasterSpreadMessage", "kBeginMasterSpreadMessage",
        "kEndMasterSpreadMessage"};
    for (size_t i = 0; i < kDrawMessages.size(); ++i)
        if (kDrawMessages[i] == message) return kNames[i];
    return "";
}

int DrawEventDispatcher::Slot(int32_t message)
{
    auto it = std::find(kDrawMessages.begin(), kDrawMessages.end(), message);
    return it == kDrawMessages.end() ? -1 : static_cast<int>(it - kDrawMessages.begin());
}

DrawEventDispatcher::~DrawEventDispatcher()
{
    // Providers unregister first, while the lists are intact; the loop then releases whatever is
    // still registered.
    RemoveProviders();
    for (auto& list : mHandlers)
        for (const Entry& e : list) e.handler->Release();
}

bool DrawEventDispatcher::RegisterHandler(int32_t message, IDrwEvtHandler* handler, int32_t priority)
{
    const int slot = Slot(message);
    if (slot < 0 || !handler) return false;
    auto& list = mHandlers[static_cast<size_t>(slot)];
    // Duplicates are checked per message: one handler may stand in several lists, with a reference
    // for each.
    for (const Entry& e : list)
        if (e.handler == handler) return false;
    // After every handler of a higher or equal priority.
    auto at = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.priority < priority; });
    handler->AddRef();
    // With priorities 9, 5 and 1 in the list, a new 5 goes in just before the 1.
    list.insert(at, Entry{handler, priority});
    return true;
}

void DrawEventDispatcher::UnregisterHandler(int32_t message, IDrwEvtHandler* handler)
{
    const int slot = Slot(message);
    if (slot < 0) return;
    auto& list = mHandlers[static_cast<size_t>(slot)];
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.handler == handler; });
    if (it == list.end()) return;
    list.erase(it);
    handler->Release();
}

bool DrawEventDispatcher::HasHandlers(int32_t message) const
{
    const int slot = Slot(message);
    return slot >= 0 && !mHandlers[static_cast<size_t>(slot)].empty();
}

bool DrawEventDispatcher::Dispatch(int32_t message, DrawEventData* data) const
{
    const int slot = Slot(message);
    if (slot < 0) return false;
    // A copy: a handler may unregister while the message runs.
    const std::vector<Entry> list = mHandlers[static_cast<size_t>(slot)];
    // The list is fixed when the call starts, so a handler registered meanwhile is first called at
    // the next Dispatch.
    for (const Entry& e : list)
        if (e.handler->HandleEvent(message, data)) return true;
    return false;
}

void DrawEventDispatcher::InstallProviders()
{
    SessionServices* services = SessionServices::Get();
    if (!services) return;
    // Objects are made on every call and duplicates are told by handler pointer, so call
    // RemoveProviders before installing again, or providers would be registered twice.
    for (ClassID cls : services->ProvidersOf(kDrawEventService)) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
        InterfacePtr<IDrwEvtHandler> handler(QueryAs<IDrwEvtHandler>(obj.get()));
        if (!handler) continue;
        handler->Register(this);
        mProviders.push_back(std::move(obj));
    }
}

void DrawEventDispatcher::RemoveProviders()
{
    // Handlers are reached through the objects in mProviders, so they must unregister before it is
    // cleared.
    for (auto& obj : mProviders)
        if (InterfacePtr<IDrwEvtHandler> handler = QueryAs<IDrwEvtHandler>(obj.get())) handler->Unregister(this);
    mProviders.clear();
}

} // namespace host
