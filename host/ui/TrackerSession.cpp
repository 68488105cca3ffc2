#include "ui/TrackerSession.h"

#include "ui/EventHandlerStack.h"
#include "ui/LayoutView.h"
#include "ui/ToolBox.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"

namespace host {

namespace {

struct Drag {
    LayoutView* view = nullptr;
    ObjRef<HostObject> boss;
    InterfacePtr<ITracker> tracker;
    bool snapWasOn = true; // snapping as it was before the tracker could turn it off
};

GraphicsPort* gSpritePort = nullptr;
Drag gDrag;

TrackerSnap& SessionSnap()
{
    static TrackerSnap snap;
    return snap;
}

// Ends the drag: the tracker goes, the cursor and snapping are reset.
void EndDrag()
{
    Drag ended = std::move(gDrag);
    gDrag = Drag();
    SetModalCursor(0);
    if (ended.tracker) SessionSnap().SetEnabled(ended.snapWasOn);
}

PMPoint ToPasteboard(LayoutView* view, PMPoint global) { return view->WindowToPasteboard(view->GlobalToWindow(global)); }

} // namespace

void TrackerSession::SetSpritePort(GraphicsPort* port) { gSpritePort = port; }
GraphicsPort* TrackerSession::SpritePort() { return gSpritePort; }
TrackerSnap& TrackerSession::Snapping() { return SessionSnap(); }
bool TrackerSession::IsTracking() { return static_cast<bool>(gDrag.tracker); }
ITracker* TrackerSession::CurrentTracker() { return gDrag.tracker.get(); }

bool TrackerSession::MouseDown(LayoutView* view, const HostEvent& e)
{
    SetKeyStates((e.modifiers & ~kSpaceHeld) | (CurrentKeyStates() & kSpaceHeld));
    if (IsTracking()) Abort();
    if (!view) return false;
    ToolBox& box = GetToolBox();
    ClassID tool = box.ToolClassOf(box.GetActiveTool());
    if (!tool.IsValid()) return false;
    ObjRef<HostObject> boss = GetTrackerFactory().NewTracker(kLayoutWidgetBoss, tool);
    InterfacePtr<ITracker> tracker(boss.get(), IID_ITRACKER);
    if (!tracker) return false;
    gDrag = {view, boss, InterfacePtr<ITracker>::Keep(tracker.get()), SessionSnap().IsEnabled()};
    tracker->SetupTracker(view, &SessionSnap(), nullptr);
    if (!tracker->StartTracking(e)) {
        EndDrag();
        return false;
    }
    return true;
}

void TrackerSession::MouseDrag(const HostEvent& e)
{
    if (!IsTracking()) return;
    SetKeyStates((e.modifiers & ~kSpaceHeld) | (CurrentKeyStates() & kSpaceHeld));
    InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gDrag.tracker.get());
    LayoutView* view = gDrag.view;
    PMPoint window = view->GlobalToWindow(e.global);
    if (!view->GetBounds().Contains(window)) static_cast<void>(tracker->AutoScroll(window));
    PMPoint p = ToPasteboard(view, e.global);
    tracker->ContinueTracking(p, true);
    tracker->SetCurrentPoint(p);
}

void TrackerSession::MouseUp(const HostEvent& e)
{
    if (!IsTracking()) return;
    InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gDrag.tracker.get());
    PMPoint p = ToPasteboard(gDrag.view, e.global);
    if (!(p == tracker->GetCurrentPoint())) {
        tracker->ContinueTracking(p, true);
        tracker->SetCurrentPoint(p);
    }
    static_cast<void>(tracker->FinishTracking());
    EndDrag();
}

void TrackerSession::Abort()
{
    if (!IsTracking()) return;
    InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gDrag.tracker.get());
    tracker->AbortTracking();
    EndDrag();
}

void TrackerSession::ModifiersChanged(uint32_t modifiers)
{
    uint32_t before = CurrentKeyStates();
    SetKeyStates((modifiers & ~kSpaceHeld) | (before & kSpaceHeld));
    if (IsTracking() && CurrentKeyStates() != before) {
        InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gDrag.tracker.get());
        tracker->ContinueTracking(tracker->GetCurrentPoint(), false);
    }
}

void TrackerSession::PaintSprite(LayoutView* view, GraphicsPort& port)
{
    if (!IsTracking() || gDrag.view != view || gSpritePort) return;
    InterfacePtr<ISprite> sprite(gDrag.boss.get(), IID_ISPRITE);
    if (!sprite || !sprite->IsShown()) return;
    port.Save();
    port.Concat(view->PasteboardToWindowMatrix());
    sprite->DrawSpriteHandles(port, 0, nullptr);
    port.Restore();
}

void TrackerSession::ViewGoes(LayoutView* view)
{
    if (IsTracking() && gDrag.view == view) Abort();
}

bool TrackerSession::Key(const HostEvent& e)
{
    if (IsTracking()) {
        if (e.key == kVirtualEscapeKey && e.type == HostEvent::kKeyDown) {
            Abort();
            return true;
        }
        uint32_t before = CurrentKeyStates();
        bool consumed = GetEventDispatcher().DispatchKey(e);
        if (IsTracking() && CurrentKeyStates() != before) {
            InterfacePtr<ITracker> tracker = InterfacePtr<ITracker>::Keep(gDrag.tracker.get());
            tracker->ContinueTracking(tracker->GetCurrentPoint(), false);
        }
        return consumed;
    }
    return GetEventDispatcher().DispatchKey(e);
}

} // namespace host
