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

// Counters: the wall time of the whole run (building the response included) against
// its timed iterations (goal <= 2).
void BM_ItemsFromListResponse(benchmark::State& state)
{
    const auto start = Clock::now();
    const int count = static_cast<int>(state.range(0));
    EiList response(count);
    std::vector<TernItem*> items;
    items.reserve(static_cast<size_t>(count));
    double timed = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<SOBase> record(SOBase::CreateServerObject(response.list->GetArrayAt(static_cast<size_t>(i))));
            items.push_back(record->GetItem());
        }
        timed += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        TernItem::ReleaseAll(items);
        items.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["wall_vs_timed"] = std::chrono::duration<double>(Clock::now() - start).count() / timed;
    state.counters["wall_goal"] = 2.0;
}
BENCHMARK(BM_ItemsFromListResponse)->Arg(100000)->Unit(benchmark::kMillisecond);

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
