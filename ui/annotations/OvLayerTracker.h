// The base of the annotation and autotag trackers: one drag of an overlay tool over a
// spread. While the mouse moves, the shapes being made or moved live in pasteboard
// coordinates and are drawn by the tracker's sprite; when the mouse goes up they are
// converted to spread coordinates and committed to the spread's layer.
//
// Points are kept inside the spread's bounds (the union of its pages) inset by 6 points;
// while the space bar is held the start point follows the mouse, so that the shape being
// made moves with it. A drag begins once the mouse is more than 3 units (global
// coordinates) from the start point, each axis tested alone; moves within that distance
// change nothing, also after the mouse was once farther away.
//
// Derived trackers supply the layer's hooks (its preference, data and selection) and the
// drag's own operations (TrackTo, Finish, CommitShapes, the feedback shapes). Main thread
// only; the host serialises the calls.
#pragma once
#include "ui/Tracker.h"

#include <cstdint>

class OvLayerTracker : public host::CTracker {
public:
    using CTracker::CTracker;

    // The host's set-up; the host's snapping is turned off for the drag.
    void SetupTracker(host::LayoutView* view, host::TrackerSnap* snap, host::IPMUnknown* itemContext) override;
    // False (nothing changed) without a spread under the mouse, with the layer hidden or
    // when CanCreate is false. A spread other than the current one becomes current first,
    // the selection of the spread left cleared.
    bool StartTracking(const host::HostEvent& e) override;
    void ContinueTracking(host::PMPoint point, bool mouseMoved) override;
    // Commits (StopTracking), then takes the sprite away.
    bool FinishTracking() override;
    // The host's scroll, the sprite moved with it.
    host::PMPoint AutoScroll(host::PMPoint windowPoint) override;

    const host::UIDRef& GetSpreadRef() const { return fSpread; }
    // The spread's bounds inset by 6, in spread coordinates.
    const host::PMRect& GetTrackBounds() const { return fBounds; }

protected:
    // The drag's operations, from start point to the current point (pasteboard), and at its
    // end (spread coordinates).
    virtual void TrackTo(host::PMPoint, host::PMPoint) {}
    virtual void Finish(host::PMPoint, host::PMPoint) {}
    virtual void CommitShapes() {}
    virtual bool CanTrack() = 0;
    virtual bool CanCreate() { return true; }
    virtual void SetTrackingCursor();
    virtual void EraseFeedback();
    virtual void StopTracking();

    // The layer's hooks: whether the preferences show it, whether a spread carries its
    // data, clearing a spread's selection (each selected shape redrawn), and handing the
    // feedback shapes to the shape-data holder (`clear`: an empty list).
    virtual bool LayerShown() const = 0;
    virtual bool HasLayerData(const host::UIDRef& spread) const = 0;
    virtual void DeselectSpread(const host::UIDRef& spread) = 0;
    virtual void HandFeedback(bool clear) = 0;

    // Clamps `p` (pasteboard) into the bounds; records the key states, moves the start
    // point with the space bar and recomputes the clamped start point.
    void ComputePoint(host::PMPoint& p);
    host::PMPoint ToSpread(host::PMPoint p) const { return fPasteboardToSpread.Transform(p); }
    host::PMPoint ToPasteboard(host::PMPoint p) const { return fSpreadToPasteboard.Transform(p); }
    // Redraws the stroke bounds (x, y, w, h; spread coordinates) of a shape in the view.
    void InvalidateStrokeBounds(double x, double y, double w, double h) const;
    bool IsShiftHeld() const { return fShift != 0; }

    host::UIDRef fSpread;
    host::PMMatrix fPasteboardToSpread, fSpreadToPasteboard;
    uint16_t fShift = 0, fOption = 0;
    host::PMPoint fClampedStart;
    host::PMRect fBounds;
    host::PMPoint fGlobalStart;
    bool fFeedback = false;

private:
    // The current spread of the front document; null when none.
    host::UIDRef FrontCurrentSpread() const;
};
