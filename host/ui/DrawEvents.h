// Draw events: while the host draws a layout view it sends one message per step (a
// spread, its pages, layers, items, master spreads; begin, draw, end) to the handlers
// registered for that message. Handlers come from the service providers of
// kDrawEventService (IDrwEvtHandler on the provider's class), which register themselves
// per message with a priority. Main thread only.
#pragma once

#include "core/HostIds.h"
#include "core/ObjectModel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace host {

class GraphicsPort;
class LayoutView;

enum DrawMessage : int32_t {
    kDrawSpreadMessage = 10500,
    kBeginSpreadMessage = 10501,
    kEndSpreadMessage = 10502,
    kDrawSpreadPageMessage = 10503,
    kBeginSpreadPageMessage = 10504,
    kEndSpreadPageMessage = 10505,
    kDrawLayerMessage = 10506,
    kBeginLayerMessage = 10507,
    kEndLayerMessage = 10508,
    kDrawPageMessage = 10509,
    kBeginPageMessage = 10510,
    kEndPageMessage = 10511,
    kDrawGroupMessage = 10512,
    kBeginGroupMessage = 10513,
    kEndGroupMessage = 10514,
    kDrawShapeMessage = 10518,
    kBeginShapeMessage = 10519,
    kEndShapeMessage = 10520,
    kDrawMasterSpreadMessage = 10521,
    kBeginMasterSpreadMessage = 10522,
    kEndMasterSpreadMessage = 10523,
};

// The 21 messages, in ID order.
extern const std::array<int32_t, 21> kDrawMessages;
// "kDrawSpreadMessage", ...; "" for an unknown ID.
const char* DrawMessageName(int32_t message);

// Draw flags.
constexpr uint32_t kDrawFlagPrintOrPDF = 0x200;   // drawing for print or PDF output
constexpr uint32_t kDrawFlagNoAdornments = 0x1000; // text adornments are not drawn

constexpr ServiceID kDrawEventService{5634};
constexpr InterfaceID IID_IDRWEVTHANDLER{0x7B50};

// Where a draw goes; the view's screen drawing and its snapshots answer false to both.
struct DrawViewPort {
    bool printing = false;
    bool pdf = false;
};

// What a handler gets: the object being drawn, the port (its transformation maps the
// object's inner coordinates: the spread's for spreads, layers and master spreads, the
// page's for pages, the item's for items), the view port and the draw flags.
struct DrawEventData {
    UIDRef object;
    GraphicsPort* port = nullptr;
    DrawViewPort viewPort;
    uint32_t flags = 0;
    LayoutView* view = nullptr; // null when no view draws
};

class DrawEventDispatcher;

class IDrwEvtHandler : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRWEVTHANDLER;
    // Registers the handler for the messages it wants (DrawEventDispatcher::RegisterHandler).
    virtual void Register(DrawEventDispatcher* dispatcher) = 0;
    virtual void Unregister(DrawEventDispatcher* dispatcher) = 0;
    // True ends the message: the handlers after this one do not get it.
    virtual bool HandleEvent(int32_t message, DrawEventData* data) = 0;
};

// Handlers by message. Higher priorities are called first, equal ones in registration
// order. A handler is held (counted) while registered.
class DrawEventDispatcher {
public:
    DrawEventDispatcher() = default;
    ~DrawEventDispatcher();
    DrawEventDispatcher(const DrawEventDispatcher&) = delete;
    DrawEventDispatcher& operator=(const DrawEventDispatcher&) = delete;

    // False for an unknown message, a null handler, or one already registered for it.
    [[nodiscard]] bool RegisterHandler(int32_t message, IDrwEvtHandler* handler, int32_t priority);
    void UnregisterHandler(int32_t message, IDrwEvtHandler* handler);
    bool HasHandlers(int32_t message) const;
    // Calls the message's handlers; true when one ended it.
    bool Dispatch(int32_t message, DrawEventData* data) const;

    // Makes the handler of every provider of kDrawEventService and lets it register;
    // RemoveProviders lets them unregister and go.
    void InstallProviders();
    void RemoveProviders();

private:
    struct Entry {
        IDrwEvtHandler* handler;
        int32_t priority;
    };
    static int Slot(int32_t message);
    std::array<std::vector<Entry>, 21> mHandlers;
    std::vector<ObjRef<HostObject>> mProviders;
};

} // namespace host
