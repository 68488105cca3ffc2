// Waiting in a test that runs JUCE's message loop itself: the loop runs while the test
// waits for the state it checks.
#pragma once

#include "WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace terntest {

// Runs JUCE's message loop until `done` holds (true), at most kStuckBound.
[[nodiscard]] inline bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil(
        [&] {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            return done();
        },
        kStuckBound);
}

// Runs JUCE's message loop until JUCE has handled the pointer's move to screen point `at`
// (real input sent with xdotool arrives as X events the loop reads).
[[nodiscard]] inline bool PumpUntilPointerAt(juce::Point<int> at)
{
    return PumpUntil([&] {
        return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == at;
    });
}

} // namespace terntest
