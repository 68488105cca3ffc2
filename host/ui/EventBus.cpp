// The session's event bus.
#include "ui/EventBus.h"

#include "app/MainLoop.h"
#include "app/Session.h"
#include "core/HostConstants.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

namespace {

constexpr ImplementationID kEventBusImpl{0x7D10};

struct BusListener {
    std::string type;
    EventCallback callback;
    void* context;
    // Equality covers type, function and context together, so one function added with two contexts
    // makes two listeners.
    bool operator==(const BusListener&) const = default;
};

// Listeners live in a block the queued deliveries share, so that a delivery that runs
// after the bus went finds no listeners rather than a dead bus.
struct BusListeners {
    std::mutex mutex;
    std::vector<BusListener> list;
};

class SessionEventBus : public CPMUnknown<IEventBus> {
public:
    using CPMUnknown::CPMUnknown;
    ~SessionEventBus() override
    {
        // Letting go of mShared would not be enough: a queued delivery holds its own reference to
        // the block and would still see the listeners.
        std::lock_guard lock(mShared->mutex);
        mShared->list.clear();
    }

    bool AddEventListener(const std::string& type, EventCallback callback, void* context) override
    {
        if (type.empty() || !callback) return false;
        std::lock_guard lock(mShared->mutex);
        const BusListener l{type, callback, context};
        // A repeat leaves the list as it is and still answers true, so a single removal undoes
        // several identical adds.
        if (std::find(mShared->list.begin(), mShared->list.end(), l) == mShared->list.end()) mShared->list.push_back(l);
        return true;
    }

    void RemoveEventListener(const std::string& type, EventCallback callback, void* context) override
    {
        std::lock_guard lock(mShared->mutex);
        std::erase(mShared->list, BusListener{type, callback, context});
    }

    bool DispatchEvent(const ExtensionEvent& event) override
    {
        if (event.type.empty()) return false;
        Session* session = Session::Get();
        if (!session) return false;
        // The closure owns a copy of the event and a reference to the block, not `this`: the
        // caller's event and the bus may both be gone when the loop runs it.
        session->Loop().Post([shared = mShared, event] { Deliver(*shared, event); });
        return true;
    }

private:
    static void Deliver(BusListeners& shared, const ExtensionEvent& event)
    {
        // The matching listeners are copied so that callbacks run with the mutex free. std::mutex
        // is not recursive, so a callback that added or removed a listener would otherwise
        // deadlock. A listener added during this delivery is not in the copy and waits for the
        // next event of its type.
        std::vector<BusListener> now;
        {
            std::lock_guard lock(shared.mutex);
            for (const BusListener& l : shared.list)
                if (l.type == event.type) now.push_back(l);
        }
        for (const BusListener& l : now) {
            // A listener that an earlier one removed is not called.
            bool still = false;
            {
                std::lock_guard lock(shared.mutex);
                still = std::find(shared.list.begin(), shared.list.end(), l) != shared.list.end();
            }
            if (still) l.callback(event, l.context);
        }
    }

    std::shared_ptr<BusListeners> mShared = std::make_shared<BusListeners>();
};

void RegisterEventBus(ObjectModel& om)
{
    // The object is handed over as IPMUnknown*, so deletion casts back through IEventBus, the path
    // creation took.
    static_cast<void>(om.RegisterImplementation(
        {kEventBusImpl, [](HostObject* boss) -> IPMUnknown* { return static_cast<IEventBus*>(new SessionEventBus(boss)); },
         [](IPMUnknown* p) { delete static_cast<SessionEventBus*>(static_cast<IEventBus*>(p)); },
         []() -> int32_t { return sizeof(SessionEventBus); }, nullptr, PluginID()}));
    static_cast<void>(om.RegisterAddIn({kSessionBoss, {{IID_IEVENTBUS, kEventBusImpl}}}));
}

// Registers during static initialisation; the comma expression gives the void call a value to
// store.
const bool gEventBusRegistered = (RegisterEventBus(GetObjectModel()), true);

} // namespace

} // namespace host
