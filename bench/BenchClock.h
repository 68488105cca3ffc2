// Clock helpers of the benchmarks that time their sizes side by side in one run.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include <sys/resource.h>
#include <time.h>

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

// Microseconds per call averaged over every iteration of a benchmark's loop, not the last
// iteration's alone: one call of a millisecond moves with whatever else the machine did
// in that millisecond, and a side-by-side ratio with it.
class MeanMicros {
public:
    template <class Fn>
    void Add(int reps, Fn&& fn)
    {
        sum_ += MicrosPerCall(reps, fn);
        ++count_;
    }
    double Value() const { return count_ ? sum_ / count_ : 0; }

private:
    double sum_ = 0;
    long count_ = 0;
};

// The middle value of `v` (the upper middle one of an even count); 0 when `v` is empty.
inline double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// CPU milliseconds of this process so far, all its threads.
inline double ProcessCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// CPU milliseconds (user and system) of this process's children that have been waited for.
inline double ChildrenCpuMs()
{
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

} // namespace benchclock
