// The annotation select tracker (implementation 0x186258): a click selects the shape under
// the mouse, shift-click toggles it, a drag on empty space selects the shapes the band
// touches, a drag on a shape moves it with the selection (from inside) or resizes it
// alone (from a handle). Shapes the current user may not change (CanUserModify) are
// selected but never moved or resized. While moved, the tracked shapes are out of the
// layer, in pasteboard coordinates, drawn only by the sprite; the commit puts them back.
#pragma once
#include "AnnotTracker.h"
#include "annotations/OvAnnotPlaceData.h"

#include <map>
#include <memory>
#include <vector>

class OvAnnotSelectShape;

class AnnotSelectTracker : public AnnotTracker {
public:
    explicit AnnotSelectTracker(host::HostObject* boss);
    ~AnnotSelectTracker() override;
    // Escape or a view that goes: moved shapes go back to the layer where they were.
    void AbortTracking() override;

protected:
    void TrackTo(host::PMPoint start, host::PMPoint current) override;
    void Finish(host::PMPoint start, host::PMPoint end) override;
    void CommitShapes() override;
    bool CanTrack() override { return mAllModifiable; }
    void SetTrackingCursor() override;
    const std::vector<OvAnnotShape*>& GetFeedbackShapes() override;

private:
    void SetBand(host::PMPoint a, host::PMPoint b);
    // The start position of a tracked shape in pasteboard coordinates.
    host::PMPoint StartPosition(OvAnnotShape* shape) const;
    void SelectInBand(OvAnnotLayer& layer);
    // The annotation palette, when open, shows the layer's selection.
    static void ShowSelection(const OvAnnotLayer& layer);

    host::PMPoint mLastPoint;
    std::map<OvAnnotShape*, OvAnnotPlaceData> mStartPlaces;
    std::vector<OvAnnotShape*> mTracked;
    std::vector<OvAnnotShape*> mBandShapes;
    bool mMoved = false;
    bool mAllModifiable = false;
    std::unique_ptr<OvAnnotSelectShape> mBand;
    bool mFirstCall = true;
    OvAnnotShape* mHit = nullptr;
    int32_t mHitHandle = 0;
};
