// The untagged-line band (implementation 0x18623E, a global adornment on the class of
// TernGTAServiceProvider): behind every line of a system document's text that does not
// start in tagged text, a band from the line's top to its baseline in the colour of the
// login preference (0xRRGGBB). Active while the session preferences show untagged text;
// drawn on screen only. Main thread only.
#pragma once
#include "core/ObjectModel.h"
#include "ui/TextAdornments.h"

#include <cstdint>

class TernGlobalTextAdornment : public host::CPMUnknown<host::IGlobalTextAdornment> {
public:
    // The integer floor of -1073741823.5.
    static constexpr double kPriority = -1073741824.0;

    using CPMUnknown::CPMUnknown;
    double GetPriority() const override { return kPriority; }
    // A frame of a system document of kind 1, with the session preferences showing
    // untagged text.
    bool IsActive(const host::UIDRef& frame) override;
    // Nothing for draw flags 0x200 (print or PDF) or 0x1000, a missing line, run or port,
    // or a tagged line.
    void Draw(const host::AdornmentDrawData& data) override;

    // The line starts in text tagged with a non-zero object type.
    static bool IsTagged(const host::AdornmentLine& line);
    // The band's colour from the login preference, 0xRRGGBB.
    static void BandColour(int32_t rgb, double& red, double& green, double& blue);
};
