#include "WaitUntil.h"

#include <algorithm>
#include <thread>

namespace terntest {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    constexpr auto kPoll = std::chrono::milliseconds(2);
    for (;;) {
        if (done())
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(kPoll, deadline - now));
    }
}

} // namespace terntest
