/*
 * Tracks a plain drag for trackers to build on: points are converted between global and pasteboard
 * coordinates through the layout view, snapped, and sent to the tracking listeners. SetupTracker
 * must come first, since StartTracking refuses without a view. ContinueTracking reports a move but
 * does not store it; the driver does that with SetCurrentPoint, and FinishTracking reads the
 * stored point. The modal cursor and the listener list are shared by all trackers.
 */
#include "ui/Tracker.h"

#include "ui/LayoutView.h"
#include "ui/TrackerSession.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace host {

namespace {
int32_t gTrackerModalCursor = 0;
int32_t gNextTrackingListener = 1;
// Built on first use, so a listener may be added during static initialization of another file.
std::map<int32_t, TrackingListener>& TrackingListeners()
{
    static std::map<int32_t, TrackingListener> listeners;
    return listeners;
}
// Moves of at most this many units from the start are no drag.
constexpr double kTrackerDragThreshold = 3.00000001;
// The most an auto-scroll step moves, in view pixels.
constexpr double kTrackerMaxAutoScroll = 32;
} // namespace

void CTracker::SetupTracker(LayoutView* view, TrackerSnap* snap, IPMUnknown* itemContext)
{
    fLayoutView = view;
    fSnap = snap;
    fItemContext = itemContext;
}

void CTracker::Initialize(const HostEvent& e)
{
    fStartPoint = fCurrentPoint = Snap(GlobalToPasteboard(e.global));
}

bool CTracker::StartTracking(const HostEvent& e)
{
    if (!fLayoutView) return false;
    Initialize(e);
    SetDragged(false);
    NotifyBeginTracking(fStartPoint, 0);
    return true;
}

void CTracker::ContinueTracking(PMPoint point, bool)
{
    PMPoint g = PasteboardToGlobal(point), s = PasteboardToGlobal(fStartPoint);
    // Compared in global coordinates, so the threshold does not depend on the zoom. Each axis
    // counts alone: a move of (3, 3) is no drag, (4, 0) is. Moving back does not clear the flag.
    if (std::fabs(g.x - s.x) > kTrackerDragThreshold || std::fabs(g.y - s.y) > kTrackerDragThreshold) SetDragged(true);
    NotifyContinueTracking(fStartPoint, Snap(point), 0);
}

bool CTracker::FinishTracking()
{
    // The stored point may be unsnapped, so it is snapped here, as ContinueTracking does for its
    // notification.
    NotifyEndTracking(fStartPoint, Snap(fCurrentPoint), 0);
    DestroySprite();
    return true;
}

void CTracker::AbortTracking()
{
    NotifyTracking({TrackingNotification::kAbort, fStartPoint, fCurrentPoint, 0});
    DestroySprite();
}

PMPoint CTracker::AutoScroll(PMPoint windowPoint)
{
    if (!fLayoutView) return {};
    PMRect b = fLayoutView->GetBounds();
    // How far `v` lies outside [lo, hi], signed and capped. With 0 to 100: 110 gives 10, 200 gives
    // 32, -50 gives -32, 40 gives 0.
    auto step = [](double v, double lo, double hi) {
        if (v < lo) return std::max(v - lo, -kTrackerMaxAutoScroll);
        if (v > hi) return std::min(v - hi, kTrackerMaxAutoScroll);
        return 0.0;
    };
    double dx = step(windowPoint.x, b.left, b.right), dy = step(windowPoint.y, b.top, b.bottom);
    if (dx == 0 && dy == 0) return {};
    PMPoint before = fLayoutView->GetScroll();
    double z = fLayoutView->GetZoom();
    // View pixels become pasteboard units: 32 pixels at zoom 2 scroll by 16.
    fLayoutView->ScrollTo({before.x + dx / z, before.y + dy / z});
    // Read back from the view, so the answer is the scroll that took place, even if it differs
    // from the one asked for.
    PMPoint after = fLayoutView->GetScroll();
    return {after.x - before.x, after.y - before.y};
}

PMPoint CTracker::PasteboardToGlobal(PMPoint p) const
{
    return fLayoutView ? fLayoutView->WindowToGlobal(fLayoutView->PasteboardToWindow(p)) : p;
}

PMPoint CTracker::GlobalToPasteboard(PMPoint p) const
{
    return fLayoutView ? fLayoutView->WindowToPasteboard(fLayoutView->GlobalToWindow(p)) : p;
}

void CTracker::ConstrainTo(PMPoint& p, const PMRect& bounds)
{
    // std::clamp needs low <= high; the inner max makes an inverted rectangle collapse to its left
    // or top edge.
    p.x = std::clamp(p.x, bounds.left, std::max(bounds.left, bounds.right));
    p.y = std::clamp(p.y, bounds.top, std::max(bounds.top, bounds.bottom));
}

void CTracker::NotifyBeginTracking(PMPoint point, int32_t effect)
{
    NotifyTracking({TrackingNotification::kBegin, point, point, effect});
}

void CTracker::NotifyContinueTracking(PMPoint start, PMPoint current, int32_t effect)
{
    NotifyTracking({TrackingNotification::kContinue, start, current, effect});
}

void CTracker::NotifyEndTracking(PMPoint start, PMPoint current, int32_t effect)
{
    NotifyTracking({TrackingNotification::kEnd, start, current, effect});
}

void CTracker::ChangeModalCursor(int32_t cursor) { SetModalCursor(cursor); }

ISprite* CTracker::CreateSprite()
{
    // Not counted: the sprite lives as long as this object, and a reference would keep
    // the object alive.
    if (!mSprite) mSprite = InterfacePtr<ISprite>(GetBoss(), IID_ISPRITE).get();
    // Runs on every call, so a sprite already found is set up again with the current view and
    // port.
    if (mSprite) mSprite->SetupSprite(fLayoutView, TrackerSession::SpritePort());
    return mSprite;
}

void CTracker::DestroySprite()
{
    if (!mSprite) return;
    mSprite->Hide(true, nullptr);
    mSprite = nullptr;
}

int32_t GetModalCursor() { return gTrackerModalCursor; }
void SetModalCursor(int32_t cursor) { gTrackerModalCursor = cursor; }

int32_t AddTrackingListener(TrackingListener listener)
{
    // IDs count up from 1 and are not reused, so an old ID cannot remove a newer listener.
    int32_t id = gNextTrackingListener++;
    TrackingListeners().emplace(id, std::move(listener));
    return id;
}

void RemoveTrackingListener(int32_t id) { TrackingListeners().erase(id); }

void NotifyTracking(const TrackingNotification& n)
{
    // A copy: a listener may remove itself.
    std::map<int32_t, TrackingListener> now = TrackingListeners();
    // A listener removed during this round is still called in it; one added is first called in the
    // next.
    for (auto& [id, l] : now) l(n);
}

} // namespace host

