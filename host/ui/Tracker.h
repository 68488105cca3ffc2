// Trackers: one per drag of a tool in the layout view, made by the tracker factory
// (TrackerFactory.h) for the active tool and driven by the tracking session
// (TrackerSession.h): SetupTracker, StartTracking with the mouse-down event (false: no
// tracking), ContinueTracking per mouse move (and with mouseMoved false when a key state
// changes), AutoScroll while the mouse is outside the view, then FinishTracking on
// mouse-up or AbortTracking. Points given to trackers are pasteboard coordinates.
// Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/EventHandler.h"
#include "ui/Sprite.h"
#include "ui/TrackerSnap.h"

#include <functional>

namespace host {

class LayoutView;

constexpr InterfaceID IID_ITRACKER{0x0902};

class ITracker : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITRACKER;
    // `snap` (the host's snapping, may be null) and `itemContext` (may be null) are not
    // owned.
    virtual void SetupTracker(LayoutView* view, TrackerSnap* snap, IPMUnknown* itemContext) = 0;
    virtual bool StartTracking(const HostEvent& e) = 0;
    virtual void ContinueTracking(PMPoint point, bool mouseMoved) = 0;
    // Ends the drag with its result; true when the tracker did its work.
    virtual bool FinishTracking() = 0;
    // Ends the drag without its result.
    virtual void AbortTracking() = 0;
    // The mouse is at `windowPoint`, outside the view: scrolls towards it; answers the
    // scroll in pasteboard units ((0, 0) when none).
    virtual PMPoint AutoScroll(PMPoint windowPoint) = 0;

    // The points the host records: where the drag started, and where the mouse was at
    // the last ContinueTracking (the session sets it after each call).
    virtual PMPoint GetStartPoint() const = 0;
    virtual PMPoint GetCurrentPoint() const = 0;
    virtual void SetCurrentPoint(PMPoint p) = 0;
};

// What trackers tell listeners (TrackerSession's notifications).
struct TrackingNotification {
    enum Kind { kBegin, kContinue, kEnd, kAbort };
    Kind kind = kBegin;
    PMPoint start, current; // pasteboard
    int32_t effect = 0;
};

// The base of trackers. By itself it tracks a plain drag: the start point is where the
// mouse went down (snapped), each move records the point (snapped) and sets the dragged
// flag once the mouse is more than 3 units from the start, and it notifies at begin,
// continue and end.
class CTracker : public CPMUnknown<ITracker> {
public:
    using CPMUnknown::CPMUnknown;

    void SetupTracker(LayoutView* view, TrackerSnap* snap, IPMUnknown* itemContext) override;
    bool StartTracking(const HostEvent& e) override;
    void ContinueTracking(PMPoint point, bool mouseMoved) override;
    bool FinishTracking() override;
    void AbortTracking() override;
    PMPoint AutoScroll(PMPoint windowPoint) override;
    PMPoint GetStartPoint() const override { return fStartPoint; }
    PMPoint GetCurrentPoint() const override { return fCurrentPoint; }
    void SetCurrentPoint(PMPoint p) override { fCurrentPoint = p; }

    // The dragged flag: set once the mouse moved away from its start.
    bool IsDragged() const { return mDragged; }
    void SetDragged(bool dragged) { mDragged = dragged; }

protected:
    // Start and current point from the event's global position (snapped).
    void Initialize(const HostEvent& e);
    PMPoint PasteboardToGlobal(PMPoint p) const;
    PMPoint GlobalToPasteboard(PMPoint p) const;
    PMPoint Snap(PMPoint p) const { return fSnap ? fSnap->Snap(p) : p; }
    // Clamps `p` into `bounds`.
    static void ConstrainTo(PMPoint& p, const PMRect& bounds);

    void NotifyBeginTracking(PMPoint point, int32_t effect);
    void NotifyContinueTracking(PMPoint start, PMPoint current, int32_t effect);
    void NotifyEndTracking(PMPoint start, PMPoint current, int32_t effect);

    // The cursor shown while the mouse is held (0: the tool's own); the session resets
    // it when the drag ends.
    void ChangeModalCursor(int32_t cursor);

    // The sprite on this tracker's object, set up with the view and the session's sprite
    // port; null when the object has none. DestroySprite hides it and lets it go.
    ISprite* CreateSprite();
    ISprite* GetSprite() const { return mSprite; }
    void DestroySprite();

    LayoutView* fLayoutView = nullptr;
    TrackerSnap* fSnap = nullptr;
    IPMUnknown* fItemContext = nullptr;
    PMPoint fStartPoint, fCurrentPoint;
    int32_t fCursorState = 0; // chooses the cursor variant; 0 by default

private:
    bool mDragged = false;
    ISprite* mSprite = nullptr; // on this object
};

// The modal cursor trackers set; 0 when none.
int32_t GetModalCursor();
void SetModalCursor(int32_t cursor);

// Listeners of tracking notifications; the ID removes it.
using TrackingListener = std::function<void(const TrackingNotification&)>;
int32_t AddTrackingListener(TrackingListener listener);
void RemoveTrackingListener(int32_t id);
void NotifyTracking(const TrackingNotification& n);

} // namespace host
