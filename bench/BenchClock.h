// Wall-clock helpers of the benchmarks that time their sizes side by side in one run.
#pragma once

#include <chrono>

namespace benchclock {

using Clock = std::chrono::steady_clock;

// Seconds from `a` to `b`.
inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Seconds from `since` to now.
inline double Seconds(Clock::time_point since) { return Seconds(since, Clock::now()); }

// Microseconds per call of `fn`, over `reps` calls.
template <class Fn>
double MicrosPerCall(int reps, Fn&& fn)
{
    const auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i) fn();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / reps;
}

} // namespace benchclock
