// Arrays grown one slot at a time, as query results and update groups are built:
// the cost per append at 1,000 and at 1,000,000 slots, in a context and on the heap.
#include "soapH.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace soaparraybench {

using Clock = std::chrono::steady_clock;

// Seconds per append when `count` values are appended to an empty array, both
// through Append and through AppendIntToArrayAt.
double PerAppend(int count, bool managed)
{
    struct soap *ctx = managed ? soap_new() : nullptr;
    std::unique_ptr<ovs__array> heap(managed ? nullptr : new ovs__array());
    ovs__array *array = managed ? soap_new_ovs__array(ctx, -1) : heap.get();
    array->Resize(1);
    xsd__int_ value(7);
    auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        array->Append(&value);
        array->AppendIntToArrayAt(0, i);
    }
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(array->__size);
    heap.reset();
    if (ctx) {
        soap_destroy(ctx);
        soap_end(ctx);
        soap_free(ctx);
    }
    return std::chrono::duration<double>(t1 - t0).count() / count;
}

// Counters: ns per append at 1,000 and at the larger size, and their ratio (goal:
// constant, <= 1.5).
void BM_ArrayAppendGrowth(benchmark::State &state)
{
    const bool managed = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    double small = 0, large = 0;
    for (auto _ : state) {
        // The small figure is the best of several runs, as a thousand appends are quick.
        small = PerAppend(1000, managed);
        for (int i = 0; i < 20; ++i)
            small = std::min(small, PerAppend(1000, managed));
        large = PerAppend(count, managed);
    }
    state.counters["ns_per_append_1k"] = small * 1e9;
    state.counters["ns_per_append_n"] = large * 1e9;
    state.counters["ratio_n_vs_1k"] = large / small;
    state.counters["ratio_goal"] = 1.5;
}
BENCHMARK(BM_ArrayAppendGrowth)
    ->ArgNames({"managed", "n"})
    ->ArgsProduct({{0, 1}, {40000, 1000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace soaparraybench
