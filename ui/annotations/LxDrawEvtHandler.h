// TernDesk's draw-event handler (implementation 0x186211): paints over the layout view's
// own drawing, on screen only, what the session preferences switch on:
// - at the end of a page, a red frame 5 points wide just inside the page when the page's
//   extra EI is in use (checked out for its content or layout);
// - at the end of a spread, the spread's annotation layer, then the master regions that
//   show on its pages (kept between draws, TernMasterRegionCache), then its autotag layer.
// Nothing is drawn for print or PDF output (the view port's flags, or draw flag 0x200), or
// without session preferences; a missing layer or record skips its overlay. Every message
// goes on to the host's other handlers. One handler serves one dispatcher at a time (the
// host makes one per view). Main thread only.
#pragma once
#include "TernMasterRegionCache.h"

#include "core/ObjectModel.h"
#include "ui/DrawEvents.h"

#include <cstdint>
#include <vector>

class LxDrawEvtHandler : public host::CPMUnknown<host::IDrwEvtHandler> {
public:
    struct Message {
        int32_t id;
        const char* name;
    };
    // Registered with this priority for every message of the table.
    static constexpr int32_t kPriority = 1;

    explicit LxDrawEvtHandler(host::HostObject* boss);

    // Registers for every message of the table, in table order (a message the dispatcher
    // refuses, unknown to it or already registered, is left out).
    void Register(host::DrawEventDispatcher* dispatcher) override;
    // Unregisters from the messages Register registered.
    void Unregister(host::DrawEventDispatcher* dispatcher) override;
    // Always false.
    bool HandleEvent(int32_t message, host::DrawEventData* data) override;

    // The draw messages, built once per handler.
    const std::vector<Message>& Messages() const { return mMessages; }
    const TernMasterRegionCache& MasterRegions() const { return mMasterRegions; }

private:
    static void DrawRedPageFrame(const host::DrawEventData& data);
    static void DrawAnnotLayer(const host::DrawEventData& data);
    void DrawAutotagLayer(const host::DrawEventData& data);

    std::vector<Message> mMessages;
    std::vector<int32_t> mRegistered;
    TernMasterRegionCache mMasterRegions;
};
