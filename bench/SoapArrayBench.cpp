// Arrays grown one slot at a time, as query results and update groups are built:
// the cost per append at 1,000 and at 1,000,000 slots, in a context and on the heap.
#include "soapH.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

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

// The same shape on plain vectors: two objects of the slot's type allocated and their
// pointers pushed onto two vectors per append. Growing to many slots allocates fresh
// memory, whose first touch (page faults) a thousand appends made in memory that was
// just freed do not pay: this is the floor of the ratio.
double PerAppendReference(int count)
{
    std::vector<xsd__int_ *> slots;
    std::vector<xsd__int_ *> nested;
    auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        slots.push_back(new xsd__int_(7));
        auto *item = new xsd__int_();
        item->__item = i;
        nested.push_back(item);
    }
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(nested.data());
    for (auto *p : slots)
        delete p;
    for (auto *p : nested)
        delete p;
    return std::chrono::duration<double>(t1 - t0).count() / count;
}

// Counters: ns per append at 1,000 and at the larger size, each the fastest of
// several runs, and their ratio; the same ratio of the plain-vector reference; the
// goal is on the array's ratio over the reference's (<= 1.5: the array's growth
// costs no more per slot than the memory it takes).
void BM_ArrayAppendGrowth(benchmark::State &state)
{
    const bool managed = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    double small = 1e9, large = 1e9, refSmall = 1e9, refLarge = 1e9;
    for (auto _ : state) {
        // The array and the reference alternate, so that each finds the heap as the
        // other left it.
        for (int i = 0; i < 21; ++i) {
            small = std::min(small, PerAppend(1000, managed));
            refSmall = std::min(refSmall, PerAppendReference(1000));
        }
        for (int i = 0; i < (count > 100000 ? 3 : 7); ++i) {
            large = std::min(large, PerAppend(count, managed));
            refLarge = std::min(refLarge, PerAppendReference(count));
        }
    }
    const double ratio = large / small;
    const double reference = refLarge / refSmall;
    state.counters["ns_per_append_1k"] = small * 1e9;
    state.counters["ns_per_append_n"] = large * 1e9;
    state.counters["ratio_n_vs_1k"] = ratio;
    state.counters["reference_ns_1k"] = refSmall * 1e9;
    state.counters["reference_ns_n"] = refLarge * 1e9;
    state.counters["reference_ratio"] = reference;
    state.counters["vs_reference"] = ratio / reference;
    state.counters["vs_reference_goal"] = 1.5;
}
BENCHMARK(BM_ArrayAppendGrowth)
    ->ArgNames({"managed", "n"})
    ->ArgsProduct({{0, 1}, {40000, 1000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace soaparraybench
