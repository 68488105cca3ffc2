// The tag marks (implementation 0x186219 on class 0x18620A, which TernCore's attribute
// report attaches to runs of data-tagged text): a red bracket at the start of a line that
// starts a tagged range and at the end of the run that ends one. Drawn on screen only,
// while the session preferences (when there are any) show tag marks. Main thread only.
#pragma once
#include "core/ObjectModel.h"
#include "ui/TextAdornments.h"

#include <cstdint>

namespace host {
class GraphicsPort;
}

class COvLxTextAdornment : public host::CPMUnknown<host::ITextAdornment> {
public:
    // The integer floor of -1073774591.5.
    static constexpr double kPriority = -1073774592.0;
    enum class Boundary { kStart, kEnd };

    using CPMUnknown::CPMUnknown;
    double GetPriority() const override { return kPriority; }
    // Nothing for draw flags 0x200 (print or PDF) or 0x1000, a missing line, run, port or
    // frame, or tag marks switched off.
    void Draw(const host::AdornmentDrawData& data) override;

    // The tagged range around [p, p + n) of `story`: the attribute run at p (start s,
    // length r) without data-tag attribute gives none (false); else [s, p + min(n, r)),
    // joined with the run just before s and the run at its end when they carry the same
    // tag (one run each way), clipped to the story.
    static bool FindTagRange(host::Database* db, host::UID story, int32_t p, int32_t n, int32_t& start,
                             int32_t& end);
    // Whether the line starts a tagged range (kStart), or ends one or the story's text (kEnd).
    // Without a tagged range at the line's start the range is [0, 1).
    static bool IsAtTagBoundary(const host::AdornmentLine& line, Boundary mode);
    // The marks, red: at the start a 2-point bar over the line's height with 5-point
    // stubs to the right at its top and bottom; at the end the same mirrored, ending at
    // the run's right edge. From the line's top to its baseline.
    static void DrawMarks(host::GraphicsPort& port, const host::AdornmentLine& line, const host::AdornmentRun& run,
                          bool start, bool end);
    // The run's width, less a last glyph that is not shown (-1), so that marks and bands
    // end at the last visible glyph.
    static double ShownWidth(const host::AdornmentRun& run);
};
