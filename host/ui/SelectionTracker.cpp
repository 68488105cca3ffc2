/*
 * Runs a selection-tool drag over the layout view, from press to release, and registers the
 * trackers for the selection tool and the text tool. The press hit-tests the point, may change the
 * selection at once and picks a mode; the later steps act on that mode together with the start and
 * current points kept by CTracker. Selection changes go through the SelectionManager, and a move
 * runs as a command sequence. Registration ties each tool, over the layout widget, to a boss class
 * that carries its tracker.
 */
#include "ui/HostTrackers.h"

#include "model/Change.h"
#include "model/LayoutCmds.h"
#include "ui/Alerts.h"
#include "ui/LayoutHitTest.h"
#include "ui/LayoutView.h"
#include "ui/SelectionHighlight.h"
#include "ui/SelectionManager.h"
#include "ui/ToolBox.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"

#include <algorithm>

namespace host {

namespace {

// Each ID is used twice in RegisterHostTrackers, for the implementation and in the interface list
// of its class; the two uses must stay the same.
constexpr ImplementationID kSelectionTrackerImpl{0x1D30A};
constexpr ImplementationID kTextTrackerImplId{0x1D30B};
constexpr ImplementationID kHostTrackerRegisterImpl{0x1D30C};

class SelectionTracker : public CTracker {
public:
    using CTracker::CTracker;

    bool StartTracking(const HostEvent& e) override
    {
        if (!CTracker::StartTracking(e)) return false;
        SelectionManager* m = SelectionManager::Get();
        Database* db = fLayoutView->GetDataBase();
        // The SelectionManager selects only in the front document, so a press in a view of another
        // document starts no tracking.
        if (!m || m->GetContextDocument().db != db) return false;
        const bool shift = (e.modifiers & kShiftModifier) != 0;
        const PMPoint p = GlobalToPasteboard(e.global);
        const UID hit = LayoutHitTest::ItemAt(db, p);
        UIDList selected = m->SelectedItems();
        // The list is the selection before this press; both branches for a hit item depend on it,
        // so it is read before anything changes.
        const bool wasSelected = hit && std::find(selected.begin(), selected.end(), hit) != selected.end();
        if (!hit) {
            mMode = Mode::kMarquee;
            mAdding = shift;
            // Deselecting happens at the press, so a plain click on an empty spot clears the
            // selection even when no drag follows.
            if (!shift) m->DeselectAll();
        } else if (shift) {
            UIDList now(db);
            // Shift toggles the hit item and keeps the others in order. With 3 and 5 selected, a
            // hit on 5 leaves 3, and a hit on 7 gives 3, 5, 7.
            for (UID uid : selected)
                if (uid != hit) now.push_back(uid);
            if (!wasSelected) now.push_back(hit);
            static_cast<void>(m->SelectItems(now));
        } else {
            // An item that is already selected leaves the selection alone, so dragging one of
            // several selected items moves them all.
            if (!wasSelected) static_cast<void>(m->SelectItems(UIDList(UIDRef(db, hit))));
            mMode = Mode::kMove;
        }
        return true;
    }

    void ContinueTracking(PMPoint point, bool mouseMoved) override
    {
        CTracker::ContinueTracking(point, mouseMoved);
        if (mMode == Mode::kMarquee && IsDragged()) SelectionHighlight::SetMarquee(fLayoutView, SelectionHighlight::Span(fStartPoint, point));
    }

    bool FinishTracking() override
    {
        SelectionHighlight::ClearMarquee(fLayoutView);
        // Read before the base class finishes, so that the answer does not depend on what the base
        // does with its drag state.
        const bool dragged = IsDragged();
        static_cast<void>(CTracker::FinishTracking());
        SelectionManager* m = SelectionManager::Get();
        // A click without a drag did its work at the press.
        if (!m || !dragged) return true;
        Database* db = fLayoutView->GetDataBase();
        if (mMode == Mode::kMarquee) {
            // An adding marquee starts from the present selection, and the search below keeps
            // duplicates out: 2 and 4 selected with a marquee over 4 and 6 gives 2, 4, 6.
            UIDList items = mAdding ? m->SelectedItems() : UIDList(db);
            for (UID uid : LayoutHitTest::ItemsIn(db, SelectionHighlight::Span(fStartPoint, fCurrentPoint)))
                if (std::find(items.begin(), items.end(), uid) == items.end()) items.push_back(uid);
            return m->SelectItems(items);
        }
        if (mMode == Mode::kMove) {
            // The items stay put during the drag and move once by the whole distance: from (10,
            // 20) to (25, 12) the delta is (15, -8).
            const PMPoint delta{fCurrentPoint.x - fStartPoint.x, fCurrentPoint.y - fStartPoint.y};
            CommandSequence* seq = CmdUtils::BeginCommandSequence();
            seq->SetName(kMoveStepName);
            // The sequence carries the result of the move, and ending it yields the error that
            // decides between alert and success. Each sequence begun must be ended, also when the
            // move fails.
            seq->SetError(LayoutCmds::MoveItems(m->SelectedItems(), delta));
            if (const ErrorCode error = CmdUtils::EndCommandSequence(seq)) {
                EditErrorAlert(error);
                return false;
            }
        }
        return true;
    }

    void AbortTracking() override
    {
        SelectionHighlight::ClearMarquee(fLayoutView);
        CTracker::AbortTracking();
    }

private:
    // With kNone a finished drag changes nothing.
    enum class Mode { kNone, kMarquee, kMove };
    Mode mMode = Mode::kNone;
    bool mAdding = false;
};

class HostTrackerRegister : public CPMUnknown<ITrackerRegister> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(TrackerFactory* factory) override
    {
        factory->InstallTracker(kLayoutWidgetBoss, kSelectionToolBoss, kSelectionTrackerBoss);
        factory->InstallTracker(kLayoutWidgetBoss, kTextToolBoss, kTextTrackerBoss);
    }
};

template <class T, class I>
ImplementationEntry TrackerEntry(ImplementationID id)
{
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new T(boss)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, []() -> int32_t { return sizeof(T); },
            nullptr, PluginID()};
}

} // namespace

// The text tool's tracker (TextTracker.cpp).
ImplementationEntry TextTrackerImplementation(ImplementationID id);

void RegisterHostTrackers()
{
    // A static local is initialized once, even with several threads, so later calls register
    // nothing again.
    static const bool registered = [] {
        ObjectModel& om = GetObjectModel();
        (void)om.RegisterImplementation(TrackerEntry<SelectionTracker, ITracker>(kSelectionTrackerImpl));
        (void)om.RegisterImplementation(TextTrackerImplementation(kTextTrackerImplId));
        (void)om.RegisterImplementation(TrackerEntry<HostTrackerRegister, ITrackerRegister>(kHostTrackerRegisterImpl));
        auto plain = [](ClassID c) { return new HostObject(c); };
        om.RegisterBuiltinClass(kSelectionTrackerBoss, ClassID(), plain, {{IID_ITRACKER, kSelectionTrackerImpl}});
        om.RegisterBuiltinClass(kTextTrackerBoss, ClassID(), plain, {{IID_ITRACKER, kTextTrackerImplId}});
        // A plain class, so that the tracker factory finds the register among those of plug-ins.
        (void)om.RegisterClass({kHostTrackerRegisterBoss, ClassID(), {{IID_ITRACKERREGISTER, kHostTrackerRegisterImpl}}});
        return true;
    }();
    static_cast<void>(registered);
}

} // namespace host
