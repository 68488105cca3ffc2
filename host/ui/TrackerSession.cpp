/*
 * Runs one drag at a time from mouse-down to finish or abort. MouseDown makes the active tool's
 * tracker and stores it in gTrackedDrag; the later events reach the tracker through that shared
 * state, and EndTrackedDrag clears it on each way out. The live key states are updated before the
 * tracker is called, so it sees the modifiers of the event being handled.
 */
#include "ui/TrackerSession.h"

#include "ui/EventHandlerStack.h"
#include "ui/LayoutKeys.h"
#include "ui/LayoutView.h"
#include "ui/ToolBox.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"

namespace host {

namespace {

struct TrackedDrag {
    LayoutView* view = nullptr;
    ObjRef<HostObject> boss;
    InterfacePtr<ITracker> tracker;
    bool snapWasOn = true; // snapping as it was before the tracker could turn it off
};

GraphicsPort* gTrackerSpritePort = nullptr;
TrackedDrag gTrackedDrag;

TrackerSnap& TrackerSessionSnap()
{
    static TrackerSnap snap;
    return snap;
}

// Ends the drag: the tracker goes, the cursor and snapping are reset.
void EndTrackedDrag()
{
    // The shared state is emptied before the tracker is released, so code run by its destruction
    // finds no drag in progress.
    TrackedDrag ended = std::move(gTrackedDrag);
    gTrackedDrag = TrackedDrag();
    SetModalCursor(0);
    // Without a tracker, snapWasOn is just its default of true, and restoring it would turn
    // snapping on. This happens when the drag was already ended from inside a tracker call.
    if (ended.tracker) TrackerSessionSnap().SetEnabled(ended.snapWasOn);
}

PMPoint TrackedToPasteboard(LayoutView* view, PMPoint global) { return view->WindowToPasteboard(view->GlobalToWindow(global)); }

} // namespace

void TrackerSession::SetSpritePort(GraphicsPort* port) { gTrackerSpritePort = port; }
GraphicsPort* TrackerSession::SpritePort() { return gTrackerSpritePort; }
TrackerSnap& TrackerSession::Snapping() { return TrackerSessionSnap(); }
bool TrackerSession::IsTracking() { return static_cast<bool>(gTrackedDrag.tracker); }
ITracker* TrackerSession::CurrentTracker() { return gTrackedDrag.tracker.get(); }

bool TrackerSession::MouseDown(LayoutView* view, const HostEvent& e)
{
    // The space bit is kept from the live state and not taken from the event; the other modifiers
    // come from the event.
    SetKeyStates((e.modifiers & ~kSpaceHeld) | (CurrentKeyStates() & kSpaceHeld));
    if (IsTracking()) Abort();
    if (!view) return false;
    ToolBox& box = GetToolBox();
    ClassID tool = box.ToolClassOf(box.GetActiveTool());
    if (!tool.IsValid()) return false;
    ObjRef<HostObject> boss = GetTrackerFactory().NewTracker(kLayoutWidgetBoss, tool);
    InterfacePtr<ITracker> tracker(boss.get(), IID_ITRACKER);
    if (!tracker) return false;
    // Stored before SetupTracker, so snapping is recorded before the tracker can change it and
    // IsTracking is already true during StartTracking.
    gTrackedDrag = {view, boss, InterfacePtr<ITracker>::Keep(tracker.get()), TrackerSessionSnap().IsEnabled()};
    tracker->SetupTracker(view, &TrackerSessionSnap(), nullptr);
    if (!tracker->StartTracking(e)) {
        // A refused start still has to undo a cursor or snapping change the tracker made.
        EndTrackedDrag();
        return false;
    }
    return true;
}

void TrackerSession::MouseDrag(const HostEvent& e)
{
    if (!IsTracking()) return;
    SetKeyStates((e.modifiers & ~kSpaceHeld) | (CurrentKeyStates() & kSpaceHeld));
    // Held locally, because the tracker may end the drag from within its own call, which drops the
    // session's reference.
    InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gTrackedDrag.tracker.get());
    LayoutView* view = gTrackedDrag.view;
    PMPoint window = view->GlobalToWindow(e.global);
    if (!view->GetBounds().Contains(window)) static_cast<void>(tracker->AutoScroll(window));
    // Converted after the auto-scroll, since scrolling changes which pasteboard point lies under
    // the mouse.
    PMPoint p = TrackedToPasteboard(view, e.global);
    tracker->ContinueTracking(p, true);
    tracker->SetCurrentPoint(p);
}

void TrackerSession::MouseUp(const HostEvent& e)
{
    if (!IsTracking()) return;
    InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gTrackedDrag.tracker.get());
    PMPoint p = TrackedToPasteboard(gTrackedDrag.view, e.global);
    // A release away from the last recorded point gets one more move first, so FinishTracking
    // works with the final position.
    if (!(p == tracker->GetCurrentPoint())) {
        tracker->ContinueTracking(p, true);
        tracker->SetCurrentPoint(p);
    }
    static_cast<void>(tracker->FinishTracking());
    EndTrackedDrag();
}

void TrackerSession::Abort()
{
    if (!IsTracking()) return;
    InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gTrackedDrag.tracker.get());
    tracker->AbortTracking();
    EndTrackedDrag();
}

void TrackerSession::ModifiersChanged(uint32_t modifiers)
{
    uint32_t before = CurrentKeyStates();
    SetKeyStates((modifiers & ~kSpaceHeld) | (before & kSpaceHeld));
    // The space bit was carried over, so only the other modifiers can make a difference here.
    if (IsTracking() && CurrentKeyStates() != before) {
        InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gTrackedDrag.tracker.get());
        tracker->ContinueTracking(tracker->GetCurrentPoint(), false);
    }
}

void TrackerSession::PaintSprite(LayoutView* view, GraphicsPort& port)
{
    // With a sprite port set, sprites draw through that port, so the view's paint leaves them out.
    if (!IsTracking() || gTrackedDrag.view != view || gTrackerSpritePort) return;
    InterfacePtr<ISprite> sprite(gTrackedDrag.boss.get(), IID_ISPRITE);
    if (!sprite || !sprite->IsShown()) return;
    port.Save();
    // Lets the sprite draw in pasteboard coordinates; Save and Restore keep this from the caller's
    // later drawing.
    port.Concat(view->PasteboardToWindowMatrix());
    sprite->DrawSpriteHandles(port, 0, nullptr);
    port.Restore();
}

void TrackerSession::ViewGoes(LayoutView* view)
{
    if (IsTracking() && gTrackedDrag.view == view) Abort();
}

bool TrackerSession::Key(const HostEvent& e)
{
    if (IsTracking()) {
        // Taken before the dispatcher, so key handlers do not see the Escape that aborts a drag.
        if (e.key == kVirtualEscapeKey && e.type == HostEvent::kKeyDown) {
            Abort();
            return true;
        }
        uint32_t before = CurrentKeyStates();
        bool consumed = GetEventDispatcher().DispatchKey(e);
        // Asked again because a handler may have ended the drag during the dispatch.
        if (IsTracking() && CurrentKeyStates() != before) {
            InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gTrackedDrag.tracker.get());
            tracker->ContinueTracking(tracker->GetCurrentPoint(), false);
        }
        return consumed;
    }
    // The layout's own keys get only what the dispatcher did not consume.
    return GetEventDispatcher().DispatchKey(e) || LayoutKeys::Key(e);
}

} // namespace host
