// The insertion-point marker (implementation 0x186286 on class 0x18625D, which TernCore's
// attribute report attaches to runs with an insertion point): a red stem from the
// baseline up to a quarter of the line's height below its top, crowned by a small
// diamond, at the run's start. Drawn on screen only, while the session preferences show
// insertion points. Main thread only.
#pragma once
#include "core/ObjectModel.h"
#include "ui/TextAdornments.h"

class TernInsPointAdornment : public host::CPMUnknown<host::ITextAdornment> {
public:
    // Shared with the tag marks.
    static constexpr double kPriority = -1073774592.0;

    using CPMUnknown::CPMUnknown;
    double GetPriority() const override { return kPriority; }
    // Nothing for draw flags 0x200 (print or PDF) or 0x1000, a missing line, run or port,
    // or without session preferences showing insertion points.
    void Draw(const host::AdornmentDrawData& data) override;
    // With q a quarter of the line's height and e half of q: the stem from the baseline to
    // q below the top and a diamond e wide each side up to the top, stroked and filled,
    // line width 2.
    static void DrawMarker(host::GraphicsPort& port, const host::AdornmentLine& line, const host::AdornmentRun& run);
};
