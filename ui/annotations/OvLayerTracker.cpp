/*
 * Runs one mouse drag as a fixed sequence of steps and leaves the shapes to the derived tracker's
 * hooks. StartTracking settles the spread, its matrices and the inset bounds, on which the later
 * steps rely; ContinueTracking redraws the feedback for accepted moves; FinishTracking commits and
 * removes the sprite. Each stage passes its point through ComputePoint, which keeps the clamped
 * start and the modifier keys current. Tracking uses pasteboard coordinates, the bounds are in
 * spread coordinates, and the drag threshold is measured in global ones.
 */
#include "OvLayerTracker.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "ui/LayoutView.h"
#include "ui/SelectionManager.h"
#include "ui/VirtualKey.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves of at most this many units (global coordinates) from the start are no drag.
constexpr double kDragThreshold = 3.00000001;
// How far inside the spread's bounds points are kept.
constexpr double kBoundsInset = 6;
// The tracking effect of every notification.
constexpr int32_t kTrackingEffect = 0x8000;
// The sprite's show and erase flags.
constexpr uint32_t kSpriteFlags = 0x40;
constexpr int32_t kTrackingCursor = 309;
constexpr int32_t kCursorVariant = 5000;

} // namespace

void OvLayerTracker::SetupTracker(host::LayoutView* view, host::TrackerSnap* snap, host::IPMUnknown* itemContext)
{
    CTracker::SetupTracker(view, snap, itemContext);
    if (snap)
        snap->SetEnabled(false);
}

bool OvLayerTracker::StartTracking(const host::HostEvent& e)
{
    if (!fLayoutView)
        return false;
    Initialize(e);
    host::Database* db = fLayoutView->GetDataBase();
    const host::UID found = fLayoutView->SpreadUnder(fStartPoint);
    if (!db || found == host::kInvalidUID)
        return false;
    if (!LayerShown() || !CanCreate())
        return false;
    if (fLayoutView->GetCurrentSpread() != found) {
        if (fLayoutView->GetCurrentSpread() != host::kInvalidUID)
            DeselectSpread(host::UIDRef(db, fLayoutView->GetCurrentSpread()));
        if (!fLayoutView->SetCurrentSpread(found))
            return false;
        // The same event is read in again now that another spread is current.
        Initialize(e);
    }
    SetDragged(false);
    if (host::SelectionManager* selection = host::SelectionManager::Get())
        selection->DeselectAll();

    fSpread = host::UIDRef(db, found);
    auto* spread = db->Get<host::Spread>(found);
    fSpreadToPasteboard = spread ? spread->SpreadToPasteboard() : host::PMMatrix();
    fPasteboardToSpread = fSpreadToPasteboard.Inverse();
    const host::PMRect bounds = host::Geometry::SpreadBounds(db, found);
    // A spread from 0 to 600 across keeps points between 6 and 594.
    fBounds = {bounds.left + kBoundsInset, bounds.top + kBoundsInset, bounds.right - kBoundsInset,
               bounds.bottom - kBoundsInset};

    // ComputePoint needs the matrices and bounds set above, and it must run before TrackTo because
    // it produces fClampedStart.
    host::PMPoint computed = GlobalToPasteboard(e.global);
    ComputePoint(computed);

    CreateSprite();
    TrackTo(fClampedStart, computed);
    NotifyBeginTracking(GlobalToPasteboard(e.global), kTrackingEffect);
    fFeedback = false;
    return true;
}

void OvLayerTracker::ComputePoint(host::PMPoint& p)
{
    fShift = host::IsShiftKeyPressed() ? 1 : 0;
    fOption = host::IsOptionKeyPressed() ? 1 : 0;
    // The start moves by the distance from fCurrentPoint to p: start (10, 10), current (50, 40)
    // and p (55, 42) give (15, 12). StopTracking passes fCurrentPoint itself, so the shift is then
    // zero.
    if (host::IsSpaceKeyPressed())
        fStartPoint = {fStartPoint.x + p.x - fCurrentPoint.x, fStartPoint.y + p.y - fCurrentPoint.y};
    host::PMPoint start = ToSpread(fStartPoint);
    // Only this copy is clamped; fStartPoint keeps its unclamped position, so later space-bar
    // shifts add to the true value.
    ConstrainTo(start, fBounds);
    fClampedStart = ToPasteboard(start);
    host::PMPoint at = ToSpread(p);
    ConstrainTo(at, fBounds);
    p = ToPasteboard(at);
    fGlobalStart = PasteboardToGlobal(fClampedStart);
}

void OvLayerTracker::ContinueTracking(host::PMPoint point, bool mouseMoved)
{
    if (!CanTrack())
        return;
    const uint16_t shift = host::IsShiftKeyPressed() ? 1 : 0, option = host::IsOptionKeyPressed() ? 1 : 0;
    // A call without mouse movement still goes on when Shift or Option changed, as the shape may
    // depend on them.
    if (!mouseMoved && shift == fShift && option == fOption) {
        fFeedback = true;
        return;
    }
    const host::PMPoint global = PasteboardToGlobal(point);
    // An offset of (3, 3) is no drag, while (4, 0) is one.
    if (std::fabs(global.x - fGlobalStart.x) > kDragThreshold || std::fabs(global.y - fGlobalStart.y) > kDragThreshold) {
        SetDragged(true);
        host::PMPoint computed = point;
        ComputePoint(computed);
        host::ISprite* sprite = GetSprite();
        // The old drawing is erased before TrackTo changes the shapes, and shown again only after
        // HandFeedback has passed on the new ones. On the first move fFeedback is still false, so
        // there is nothing to erase.
        if (fFeedback && sprite)
            sprite->Erase({}, kSpriteFlags, nullptr);
        NotifyContinueTracking(fClampedStart, point, kTrackingEffect);
        TrackTo(fClampedStart, computed);
        HandFeedback(false);
        if (sprite)
            sprite->Show({}, kSpriteFlags, nullptr);
        SetTrackingCursor();
    }
    fFeedback = true;
}

bool OvLayerTracker::FinishTracking()
{
    // The shape-data holder gets its empty list before StopTracking commits the shapes.
    HandFeedback(true);
    StopTracking();
    EraseFeedback();
    return true;
}

host::UIDRef OvLayerTracker::FrontCurrentSpread() const
{
    host::Session* session = host::Session::Get();
    const host::UIDRef front = session ? session->GetFrontDocument() : host::UIDRef();
    host::Document* doc = front.db ? host::GetDocument(front.db) : nullptr;
    auto* page = doc ? front.db->Get<host::Page>(doc->CurrentPage()) : nullptr;
    return page ? host::UIDRef(front.db, page->GetSpread()) : host::UIDRef();
}

void OvLayerTracker::StopTracking()
{
    host::PMPoint computed = fCurrentPoint;
    ComputePoint(computed);
    NotifyEndTracking(fClampedStart, computed, kTrackingEffect);
    // The target is looked up again in the front document instead of taken from fSpread; without a
    // spread or layer data nothing is committed, though the end notification has gone out.
    const host::UIDRef spread = FrontCurrentSpread();
    if (spread.IsNull() || !HasLayerData(spread))
        return;
    // Tracks once more to the release point, since the last small move may have been skipped. This
    // also runs after a plain click, so the hooks can get a start and end that coincide.
    TrackTo(fClampedStart, computed);
    Finish(ToSpread(fClampedStart), ToSpread(computed));
    CommitShapes();
}

void OvLayerTracker::EraseFeedback()
{
    if (host::ISprite* sprite = GetSprite())
        sprite->Hide(true, nullptr);
    DestroySprite();
}

host::PMPoint OvLayerTracker::AutoScroll(host::PMPoint windowPoint)
{
    const host::PMPoint delta = CTracker::AutoScroll(windowPoint);
    if (host::ISprite* sprite = GetSprite()) {
        sprite->InvalidateBBox();
        sprite->Scroll(delta, kSpriteFlags, nullptr);
    }
    return delta;
}

void OvLayerTracker::SetTrackingCursor()
{
    // With fCursorState set, the cursor number is 5000 + 309 = 5309.
    ChangeModalCursor(fCursorState ? kCursorVariant + kTrackingCursor : kTrackingCursor);
}

void OvLayerTracker::InvalidateStrokeBounds(double x, double y, double w, double h) const
{
    if (!fLayoutView)
        return;
    const host::PMPoint a = ToPasteboard({x, y});
    const host::PMPoint b = ToPasteboard({x + w + 1, y + h + 1});
    // The transform may mirror an axis, so the corners are put back in order.
    const host::PMRect pasteboard{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    fLayoutView->Invalidate(fLayoutView->PasteboardToWindow(pasteboard));
}
