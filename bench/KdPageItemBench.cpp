// The stacking position of every item of one layer, for layers of 200 and 2,000 items.
// The first position after a change walks the hierarchy once into an index that answers
// the others, so the whole pass is linear in the layer size: ten times the items is about
// ten times the time. Counters: items,
// time_per_item (seconds); the ratio benchmark reports x_2000_over_200, the time of the 2,000-item
// pass divided by that of the 200-item pass, measured side by side (goal x_2000_over_200_goal:
// linear, at most 15).
#include "BenchClock.h"
#include "document/KdPageItem.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace kdpageitembench {

using namespace host;

using Clock = std::chrono::steady_clock;

using benchclock::Seconds;

// A document whose first spread holds `count` small rectangles on one layer.
struct LayerFixture {
    std::unique_ptr<Session> session = std::make_unique<Session>();
    UIDRef doc;
    std::vector<UID> items;

    explicit LayerFixture(int32_t count)
    {
        doc = session->NewDocument(DocumentSetup());
        const UID spread = GetDocument(doc.db)->Spreads()[0];
        for (int32_t i = 0; i < count; ++i) {
            const double x = 10 + (i % 50) * 10, y = 10 + (i / 50) * 10;
            UID item = kInvalidUID;
            if (LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kSplineItemBoss, {x, y, x + 8, y + 8},
                                        ItemShape::kRectangle, &item) != kSuccess)
                return;
            items.push_back(item);
        }
    }
    bool Ready(int32_t count) const { return static_cast<int32_t>(items.size()) == count; }

    // The stacking position of every item; their sum keeps the work observable.
    int64_t Pass() const
    {
        int64_t sum = 0;
        for (UID item : items) {
            int32_t position = 0;
            if (KdPageItem(UIDRef(doc.db, item)).GetStackingPosition(position)) sum += position;
        }
        return sum;
    }
};

void BM_KdStackingPositionOfEveryItem(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    LayerFixture f(count);
    if (!f.Ready(count)) {
        state.SkipWithError("layer not built");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(f.Pass());
    state.counters["items"] = count;
    state.counters["time_per_item"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KdStackingPositionOfEveryItem)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_KdStackingPositionRatio(benchmark::State& state)
{
    LayerFixture small(200), large(2000);
    if (!small.Ready(200) || !large.Ready(2000)) {
        state.SkipWithError("layers not built");
        return;
    }
    double smallTime = 0, largeTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(small.Pass());
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(large.Pass());
        auto t2 = Clock::now();
        smallTime += Seconds(t0, t1);
        largeTime += Seconds(t1, t2);
    }
    state.counters["x_2000_over_200"] = smallTime > 0 ? largeTime / smallTime : 0;
    state.counters["x_2000_over_200_goal"] = 15;
}
BENCHMARK(BM_KdStackingPositionRatio)->Unit(benchmark::kMillisecond);

} // namespace kdpageitembench
