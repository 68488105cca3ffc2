// The region tracker (implementation 0x186279): an autotag region dragged out from the
// start point with the session's defaults of new regions (columns or rows, cell count,
// order, colour). A click without a drag makes nothing and takes no region id; a new
// region takes the document's next region id, goes to the spread's layer selected (the
// layer written to the spread's block), and the autotag select tool becomes the active
// tool.
#pragma once
#include "TernAutotagTracker.h"
#include "OvCreationTracker.h"

#include <memory>
#include <vector>

class TernAutotagRegionShape;

class TernAutotagShapeTracker : public OvCreationTracker<TernAutotagTracker, TernAutotagShape> {
public:
    explicit TernAutotagShapeTracker(host::HostObject* boss);
    // An uncommitted region goes with the tracker.
    ~TernAutotagShapeTracker() override;

protected:
    void TrackTo(host::PMPoint start, host::PMPoint current) override { SizeRegion(start, current); }
    void Finish(host::PMPoint start, host::PMPoint end) override;
    void CommitShapes() override;

private:
    void SizeRegion(host::PMPoint a, host::PMPoint b);

    std::unique_ptr<TernAutotagRegionShape> mRegion;
};
