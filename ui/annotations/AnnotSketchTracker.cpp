/*
 * Draws a freehand annotation while the pointer is dragged and puts it on the annotation layer.
 * TrackTo builds the sketch, Finish completes or drops it, and CommitShapes hands it to the layer;
 * until then mSketch owns it and mFeedback holds a bare pointer to it.
 */
#include "AnnotSketchTracker.h"

#include "OvAnnotDefaultValues.h"
#include "OvAnnotOwnerStamp.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "core/DatabaseTransaction.h"

#include <cmath>

OV_REGISTER_IMPLEMENTATION(AnnotSketchTracker, host::ITracker, tern::kAnnotSketchTrackerImpl);

AnnotSketchTracker::AnnotSketchTracker(host::HostObject* boss) : OvCreationTracker(boss) {}

AnnotSketchTracker::~AnnotSketchTracker() = default;

bool AnnotSketchTracker::CanCreate() { return OvCanCreateAnnotations(); }

void AnnotSketchTracker::DropSketch()
{
    // Emptied first, so that the feedback list is not left pointing at a destroyed sketch.
    mFeedback.clear();
    mSketch.reset();
}

void AnnotSketchTracker::TrackTo(host::PMPoint start, host::PMPoint current)
{
    if (!mSketch) {
        mRemembered = start;
        mSketch = std::make_unique<OvAnnotBezier>(start.x, start.y);
        const OvAnnotDefaultValues& defaults = OvAnnotDefaultValues::Instance();
        mSketch->SetLineColour(defaults.GetLineColour());
        mSketch->SetLineWidth(defaults.GetLineWidth());
        mFeedback.push_back(mSketch.get());
    }
    // An unmoved start adds a point; a moved one shifts the whole sketch instead. A start going
    // from (10, 10) to (13, 10) moves it by (3, 0).
    if (std::fabs(start.x - mRemembered.x) <= 1e-8 && std::fabs(start.y - mRemembered.y) <= 1e-8) {
        mSketch->AddPoint(current.x, current.y);
    } else {
        mSketch->MoveBy(start.x - mRemembered.x, start.y - mRemembered.y);
        mRemembered = start;
    }
}

void AnnotSketchTracker::Finish(host::PMPoint start, host::PMPoint)
{
    if (!IsDragged()) {
        DropSketch();
        return;
    }
    if (!mSketch)
        return;
    // Applies a shift of the start that came after the last TrackTo; otherwise the offset is zero.
    mSketch->MoveBy(start.x - mRemembered.x, start.y - mRemembered.y);
    OvStampAnnotOwner(*mSketch);
}

void AnnotSketchTracker::CommitShapes()
{
    // After a click without a drag there is no sketch, and nothing is stored.
    OvAnnotLayer* layer = Layer();
    if (!mSketch || !layer)
        return;
    host::DatabaseTransaction txn(fSpread.db);
    OvAnnotBezier* sketch = mSketch.get();
    layer->AddShape(sketch);
    sketch->SetSpreadUID(fSpread.uid);
    MarkModified();
    InvalidateShape(sketch);
    static_cast<void>(mSketch.release()); // the layer owns it now
    mFeedback.clear();
}
