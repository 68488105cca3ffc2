// The text tracker (implementation 0x186251): a text note dragged out from the start
// point, in the default colours, line width and text size, owned by the user who makes
// it. A click without a drag makes nothing; with the space bar held the note moves with
// the mouse. The new note goes to the spread's layer selected, the annotation palette is
// shown in front (opened when closed) with the note's editor taking the keys typed next,
// and the annotation select tool becomes the active tool.
#pragma once
#include "AnnotTracker.h"
#include "OvCreationTracker.h"

#include <memory>
#include <vector>

class OvAnnotTextShape;
class TernAnnotPanel;

class AnnotTextTracker : public OvCreationTracker<AnnotTracker, OvAnnotShape> {
public:
    explicit AnnotTextTracker(host::HostObject* boss);
    // An uncommitted note goes with the tracker.
    ~AnnotTextTracker() override;

protected:
    void TrackTo(host::PMPoint start, host::PMPoint current) override { SizeNote(start, current); }
    void Finish(host::PMPoint start, host::PMPoint end) override;
    void CommitShapes() override;
    // False while the session is offline and nobody is logged in locally.
    bool CanCreate() override;

private:
    // Gives the host's key focus to the annotation palette's note view (its JUCE panel
    // takes the keyboard focus with it).
    static void FocusNoteEditor();
    // Shows the annotation palette, in front of its frame's other tabs; its panel, null
    // when it cannot be shown.
    static TernAnnotPanel* ShowAnnotPalette();
    void SizeNote(host::PMPoint a, host::PMPoint b);

    std::unique_ptr<OvAnnotTextShape> mNote;
};
