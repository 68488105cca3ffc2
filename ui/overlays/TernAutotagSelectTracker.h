// The autotag select tracker (implementation 0x18627D): a click selects the region under
// the mouse, shift-click toggles it, a drag on empty space selects the regions the band
// touches, a drag on a region moves it with the selection (from inside) or resizes it
// alone (from a handle). Every region may be moved. While moved, the tracked regions are
// out of the layer, in pasteboard coordinates, drawn only by the sprite; the layer is
// written to the spread's block when the move begins and again at the commit.
#pragma once
#include "TernAutotagTracker.h"
#include "annotations/OvAnnotPlaceData.h"

#include <map>
#include <memory>
#include <vector>

class TernAutotagSelectShape;

class TernAutotagSelectTracker : public TernAutotagTracker {
public:
    explicit TernAutotagSelectTracker(host::HostObject* boss);
    ~TernAutotagSelectTracker() override;
    // Escape or a view that goes: moved shapes go back to the layer where they were.
    void AbortTracking() override;

protected:
    void TrackTo(host::PMPoint start, host::PMPoint current) override;
    void Finish(host::PMPoint start, host::PMPoint end) override;
    void CommitShapes() override;
    bool CanTrack() override { return mAllModifiable; }
    void SetTrackingCursor() override;
    const std::vector<TernAutotagShape*>& GetFeedbackShapes() override;

private:
    void SetBand(host::PMPoint a, host::PMPoint b);
    // The start position of a tracked shape in pasteboard coordinates.
    host::PMPoint StartPosition(TernAutotagShape* shape) const;
    void SelectInBand(TernAutotagLayer& layer);

    host::PMPoint mLastPoint;
    std::map<TernAutotagShape*, OvAnnotPlaceData> mStartPlaces;
    std::vector<TernAutotagShape*> mTracked;
    std::vector<TernAutotagShape*> mBandShapes;
    bool mMoved = false;
    bool mAllModifiable = false;
    std::unique_ptr<TernAutotagSelectShape> mBand;
    bool mFirstCall = true;
    TernAutotagShape* mHit = nullptr;
    int32_t mHitHandle = 0;
};
