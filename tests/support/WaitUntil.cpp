/*
 * Polls a condition against a steady-clock deadline, which changes of the system time don't move,
 * and builds on that an input that is repeated once. InputUntil takes its deadline before the
 * first sending, so the repeat gets only the time left.
 */
#include "WaitUntil.h"

#include <algorithm>
#include <iostream>
#include <thread>

namespace terntest {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const auto start = Clock::now();
    const auto deadline = start + timeout;
    for (;;) {
        const auto before = Clock::now();
        if (done())
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        // A sixteenth of the time waited, or the last check's duration if longer, within 1 to 100
        // ms: 800 ms into the wait, a 2 ms check is followed by a 50 ms pause.
        const Clock::duration pause = std::clamp<Clock::duration>(std::max<Clock::duration>((now - start) / 16, now - before),
                                                                   milliseconds(1), milliseconds(100));
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    }
}

bool InputUntil(const std::string& what, const std::function<std::string()>& input,
                const std::function<bool()>& effect, std::chrono::milliseconds resendAfter)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kStuckBound;
    if (const std::string failed = input(); !failed.empty()) {
        std::cout << "[ input  ] " << what << ": " << failed << std::endl;
        return false;
    }
    if (WaitUntil(effect, std::min<std::chrono::milliseconds>(resendAfter, kStuckBound)))
        return true;
    std::cout << "[ input  ] " << what << ": no effect after " << resendAfter.count() << " ms, sent once more"
              << std::endl;
    if (const std::string failed = input(); !failed.empty()) {
        std::cout << "[ input  ] " << what << ": " << failed << std::endl;
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Sending may have used up the time left; with zero, WaitUntil still checks the effect once.
    return WaitUntil(effect, std::max(left, std::chrono::milliseconds(0)));
}

} // namespace terntest
