// The sketch tracker (implementation 0x186256): a freehand sketch through the points the
// mouse passes, in the default line colour and width, owned by the user who draws it. A
// click without a drag makes nothing; with the space bar held the sketch moves with the
// mouse. The new sketch goes to the spread's layer unselected.
#pragma once
#include "AnnotTracker.h"
#include "OvCreationTracker.h"

#include <memory>
#include <vector>

class OvAnnotBezier;

class AnnotSketchTracker : public OvCreationTracker<AnnotTracker, OvAnnotShape> {
public:
    explicit AnnotSketchTracker(host::HostObject* boss);
    // An uncommitted sketch goes with the tracker.
    ~AnnotSketchTracker() override;

protected:
    void TrackTo(host::PMPoint start, host::PMPoint current) override;
    void Finish(host::PMPoint start, host::PMPoint end) override;
    void CommitShapes() override;
    // False while the session is offline and nobody is logged in locally.
    bool CanCreate() override;

private:
    void DropSketch();

    host::PMPoint mRemembered;
    std::unique_ptr<OvAnnotBezier> mSketch;
};
