// How fast a combo popup scrolls while the pointer rests in one of its scroll zones: at
// most one step per 20 ms, each 1.04 times the last in whole rows, up to 4 rows a step;
// a new popup and leaving the zones start at one row. Times are millisecond counters.
#pragma once

#include <juce_core/juce_core.h>

class TernComboScrollSpeed {
public:
    static constexpr juce::uint32 kStepInterval = 20;

    explicit TernComboScrollSpeed(juce::uint32 startTime) : mLastStep(startTime) {}

    // The pixels to scroll now for rows of `rowHeight`, 0 when the last step was 20 ms ago
    // or less.
    int Step(juce::uint32 now, int rowHeight)
    {
        if (now - mLastStep <= kStepInterval) return 0;
        mAcceleration = juce::jmin(4.0, mAcceleration * 1.04);
        mLastStep = now;
        return static_cast<int>(mAcceleration) * rowHeight;
    }
    void Reset() { mAcceleration = 1.0; }
    double Acceleration() const { return mAcceleration; }

private:
    double mAcceleration = 1.0;
    juce::uint32 mLastStep;
};
