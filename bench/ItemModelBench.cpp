// Items built from a list response, and an update group broadcast to the views.
#include "SCCatalogue.h"
#include "TernItemContainer.h"
#include "TernUpdateManager.h"
#include "TernItemKinds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace itemmodelbench {

using Clock = std::chrono::steady_clock;

// A response-like list of `count` EI records living in a SOAP context.
struct EiList {
    struct soap* ctx = soap_new();
    ovs__array* list = soap_new_ovs__array(ctx, -1);
    explicit EiList(int count, int firstId = 1)
    {
        for (int i = 0; i < count; ++i) {
            SOBase ei(kObjEi, ctx, 38);
            ei.SetInt(1, firstId + i);
            ei.SetInt(3, 4);
            ei.SetString(8, L"Story " + std::to_wstring(i));
            ei.SetString(2, L"observations");
            list->Append(ei.GetArray());
        }
    }
    ~EiList()
    {
        soap_destroy(ctx);
        soap_end(ctx);
        soap_free(ctx);
    }
};

// The fields TernItemEi::Fill reads, copied out of a record as plain values: the
// reference an item is measured against.
struct PlainRow {
    std::wstring texts[7];
    int numbers[24];
};
constexpr int kRowTexts[7] = {8, 2, 14, 15, 16, 17, 35};
constexpr int kRowNumbers[24] = {3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 21, 22,
                                 23, 24, 29, 30, 31, 32, 33, 34, 36, 37, 1,  0};

// Items made from a list response of `count` EI records, against a plain copy of the
// same rows' fields into a vector (`vs_plain_copy`, goal 2: an item is that copy plus
// its own object and its entry in the process's item cache), each the fastest of the
// runs. `wall_vs_timed` is the whole run's wall time (making the response and
// releasing the items included) over the items' time, without a goal.
void BM_ItemsFromListResponse(benchmark::State& state)
{
    const auto start = Clock::now();
    const int count = static_cast<int>(state.range(0));
    EiList response(count);
    std::vector<TernItem*> items;
    items.reserve(static_cast<size_t>(count));
    std::vector<PlainRow> rows;
    rows.reserve(static_cast<size_t>(count));
    double timed = 0, fastest = 1e9, fastestCopy = 1e9;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<SOBase> record(SOBase::CreateServerObject(response.list->GetArrayAt(static_cast<size_t>(i))));
            items.push_back(record->GetItem());
        }
        const double made = std::chrono::duration<double>(Clock::now() - t0).count();
        timed += made;
        fastest = std::min(fastest, made);
        state.PauseTiming();
        t0 = Clock::now();
        for (int i = 0; i < count; ++i) {
            const ovs__array* record = response.list->GetArrayAt(static_cast<size_t>(i));
            PlainRow& row = rows.emplace_back();
            for (int f = 0; f < 7; ++f)
                row.texts[f] = record->GetStringAt(static_cast<size_t>(kRowTexts[f]));
            for (int f = 0; f < 24; ++f)
                row.numbers[f] = record->GetIntAt(static_cast<size_t>(kRowNumbers[f]));
        }
        benchmark::DoNotOptimize(rows.data());
        fastestCopy = std::min(fastestCopy, std::chrono::duration<double>(Clock::now() - t0).count());
        rows.clear();
        TernItem::ReleaseAll(items);
        items.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["wall_vs_timed"] = std::chrono::duration<double>(Clock::now() - start).count() / timed;
    state.counters["items_ms"] = fastest * 1e3;
    state.counters["plain_copy_ms"] = fastestCopy * 1e3;
    state.counters["vs_plain_copy"] = fastest / std::max(fastestCopy, 1e-12);
    state.counters["vs_plain_copy_goal"] = 2.0;
}
BENCHMARK(BM_ItemsFromListResponse)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

class CountingContainer : public TernItemContainer {
public:
    void ItemsModified(const std::vector<TernItem*>& items) override { seen += items.size(); }
    void ItemsAdded(const std::vector<TernItem*>& items) override { seen += items.size(); }
    void ItemsDeleted(const std::vector<TernItem*>& items) override { seen += items.size(); }
    size_t seen = 0;
};

// An update group of `count` modified EIs applied with `containers` views registered
// (the iteration time), and the broadcast alone of those items to the views:
// "broadcast_us" in all, "per_container_us" that time shared by the views.
void BM_BroadcastUpdateGroup(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int containerCount = static_cast<int>(state.range(1));
    EiList modified(count, 5000000);
    ovs__array* group = soap_new_ovs__array(modified.ctx, -1);
    group->Resize(3);
    group->SetArrayAt(0, modified.list);
    // The views already hold the items, as after a listing.
    std::vector<TernItemRef> held;
    std::vector<TernItem*> items;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<SOBase> record(SOBase::CreateServerObject(modified.list->GetArrayAt(static_cast<size_t>(i))));
        held.emplace_back(record->GetItem());
        items.push_back(held.back().Get());
    }
    std::vector<std::unique_ptr<CountingContainer>> views;
    for (int i = 0; i < containerCount; ++i)
        views.push_back(std::make_unique<CountingContainer>());
    double broadcast = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        TernUpdateManager::Instance().Apply(group);
        auto t1 = Clock::now();
        TernItemContainer::BroadcastModified(items);
        auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        broadcast += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(views.back()->seen);
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["broadcast_us"] = broadcast / n * 1e6;
    state.counters["per_container_us"] = containerCount ? broadcast / n / containerCount * 1e6 : 0;
}
BENCHMARK(BM_BroadcastUpdateGroup)->Args({10000, 20})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace itemmodelbench
