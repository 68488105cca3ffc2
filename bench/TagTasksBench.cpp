// Queuing tagged-text updates in the tag task manager: 10,000 updates of distinct nodes
// against 1,000, each batch then flushed, side by side in one run. queue_ratio is the
// cost per update at 10,000 over the cost at 1,000, next to the queue_goal it must stay
// under (the duplicate check is a set lookup, not a walk of what is pending).
#include "TernTagTaskManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace tagtasksbench {

namespace tagtasksbench {

using Clock = std::chrono::steady_clock;

// Nanoseconds per update of one batch of `count` distinct nodes, three updates of each.
double QueueNsPerUpdate(TernTagTaskManager& manager, int count)
{
    const host::UIDRef story;
    const auto t0 = Clock::now();
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int node = 1; node <= count; ++node)
            manager.QueueTextUpdate(6, 21, node, story, {0, node, false});
    benchmark::DoNotOptimize(manager.PendingTextUpdates());
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    manager.FlushTextUpdates(); // without tag utilities only empties the list
    return ns / (3.0 * count);
}

void BM_TagTasksQueueTextUpdate(benchmark::State& state)
{
    TernTagTaskManager manager; // outside a session: no tag utilities to register with
    double smallNs = 0, largeNs = 0;
    (void)QueueNsPerUpdate(manager, 10000); // warms the allocator and sizes the storage
    // The best of five batches of each size, so that a pause of the machine does not count.
    for (auto _ : state) {
        smallNs = largeNs = 1e300;
        for (int round = 0; round < 5; ++round) {
            smallNs = std::min(smallNs, QueueNsPerUpdate(manager, 1000));
            largeNs = std::min(largeNs, QueueNsPerUpdate(manager, 10000));
        }
    }
    state.counters["ns_per_update_1000"] = smallNs;
    state.counters["ns_per_update_10000"] = largeNs;
    state.counters["queue_ratio"] = largeNs / std::max(smallNs, 1e-9);
    state.counters["queue_goal"] = 1.5;
}
BENCHMARK(BM_TagTasksQueueTextUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace tagtasksbench

} // namespace tagtasksbench
