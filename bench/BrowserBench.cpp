// The object browser's items list with a test display, each at two sizes, the cost at
// the larger one beside that at the smaller: filling through ItemFound (10,000 items
// against 100, per item), removing a tenth of the items as an update group does
// (ContainsAny, then RemoveItem each, then the list closes up: 1,000 of 10,000 against
// 100 of 1,000, per item), sorting with a tenth of the items selected and the selection
// restored (10,000 against 1,000 in one run, each its fastest sort, over n log n). Each
// ratio is a counter beside its goal ("..._goal": 1.5). The palettes' work once a
// 10,000-row answer has arrived, with the kinds' own displays: a search's list, and the
// EI list refreshed after a check-in. The tiles are measured by ThumbnailsBench.
#include "BenchClock.h"
#include "OvItemsList.h"
#include "SoapData.h"
#include "TernItem.h"
#include "TernItemDisplay.h"
#include "TernItemSorter.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace browserbench {

constexpr int kKind = 6;

// Column 0 the name, column 1 the id.
struct BenchDisplay : TernItemDisplay {
    int GetColumnCount(int32_t) const override { return 2; }
    juce::String GetColumnTitle(int column, int32_t) const override { return column == 0 ? "Name" : "Id"; }
    juce::String GetCellText(TernItem* item, int column) const override
    {
        return column == 0 ? juce::String(item->GetName().c_str()) : juce::String(item->GetId());
    }
    int CompareItems(TernItem* a, TernItem* b, int column) const override
    {
        if (column == 0)
            return juce::String(a->GetName().c_str()).compareNatural(juce::String(b->GetName().c_str()));
        return a->GetId() - b->GetId();
    }
};

// JUCE, the display filed for kind 6, and `count` EIs with shuffled names ("item 17").
struct BrowserFixture {
    explicit BrowserFixture(int count) : previous(TernItemDisplay::FileDisplay(kKind, &display))
    {
        std::vector<int> names(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            names[static_cast<size_t>(i)] = i;
        std::shuffle(names.begin(), names.end(), std::mt19937(7));
        for (int i = 0; i < count; ++i) {
            SOBase record(kKind, nullptr, 38);
            record.SetInt(1, 700000 + i);
            record.SetString(8, L"item " + std::to_wstring(names[static_cast<size_t>(i)]));
            items.emplace_back(record.GetItem());
            raw.push_back(items.back().Get());
        }
    }
    ~BrowserFixture() { static_cast<void>(TernItemDisplay::FileDisplay(kKind, previous)); }
    juce::ScopedJuceInitialiser_GUI juce;
    BenchDisplay display;
    TernItemDisplay* previous;
    std::vector<TernItemRef> items;
    std::vector<TernItem*> raw;
};

using benchclock::Seconds;

// Sets `counter` (time per unit, in microseconds) and, at the larger size, its ratio to
// that at the smaller with the goal.
void Ratio(benchmark::State& state, std::map<long, double>& perUnit, long small, double seconds, long runs,
           double units)
{
    const long size = static_cast<long>(state.range(0));
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / units : 0;
    perUnit[size] = us;
    state.counters["us_per_unit"] = us;
    if (size > small && perUnit.count(small) && perUnit[small] > 0) {
        state.counters["ratio_vs_small"] = us / perUnit[small];
        state.counters["ratio_vs_small_goal"] = 1.5;
    }
}

std::map<long, double> gFill, gRemove;

void BM_BrowserFillThroughItemFound(benchmark::State& state)
{
    BrowserFixture fixture(static_cast<int>(state.range(0)));
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        OvItemsList list(kKind, 0, 0);
        list.setSize(400, 300);
        const auto start = std::chrono::steady_clock::now();
        for (TernItem* item : fixture.raw)
            list.ItemFound(item);
        list.QueryFinished(); // as the query's run ends
        seconds += Seconds(start);
        ++runs;
        if (list.GetItemCount() != state.range(0))
            state.SkipWithError("items missing");
    }
    Ratio(state, gFill, 100, seconds, runs, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_BrowserFillThroughItemFound)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BrowserRemoveATenth(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BrowserFixture fixture(count);
    std::vector<TernItem*> gone;
    for (int i = 0; i < count; i += 10)
        gone.push_back(fixture.raw[static_cast<size_t>(i)]);
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OvItemsList list(kKind, 0, 0);
        list.setSize(400, 300);
        for (TernItem* item : fixture.raw)
            static_cast<void>(list.AddItem(item));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (list.ContainsAny(gone))
            for (TernItem* item : gone)
                static_cast<void>(list.RemoveItem(item));
        benchmark::DoNotOptimize(list.GetItems().size()); // closes up
        seconds += Seconds(start);
        ++runs;
        if (list.GetItemCount() != count - static_cast<int>(gone.size()))
            state.SkipWithError("items not removed");
    }
    Ratio(state, gRemove, 1000, seconds, runs, static_cast<double>(gone.size()));
}
BENCHMARK(BM_BrowserRemoveATenth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Sorting 1,000 and 10,000 items with a tenth selected, both in one run, in turn: each
// size's fastest sort (a loaded machine only ever adds to a sort), per n log n, beside the
// same ratio of a plain stable sort of the items by the same comparison. 10,000 items
// leave the caches that 1,000 fit in, which the plain sort pays as much; the goal is on
// the list's ratio over the plain sort's.
void BM_BrowserSortKeepingTheSelection(benchmark::State& state)
{
    struct Side {
        explicit Side(int count) : count(count), fixture(count)
        {
            list.setSize(400, 300);
            for (TernItem* item : fixture.raw)
                static_cast<void>(list.AddItem(item));
            for (int i = 0; i < count; i += 10)
                static_cast<void>(list.SelectItemById(fixture.raw[static_cast<size_t>(i)]->GetId()));
        }
        // One sort by name, the other way from the last, then the same items sorted plainly
        // by the same comparison; false when the selection is lost.
        bool Sort()
        {
            auto start = std::chrono::steady_clock::now();
            list.sortOrderChanged(1, forwards);
            fastest = std::min(fastest, Seconds(start));
            std::vector<TernItem*> plain = fixture.raw;
            start = std::chrono::steady_clock::now();
            TernItemSorter sorter;
            sorter.SetSortKey(0, forwards);
            std::stable_sort(plain.begin(), plain.end(), sorter);
            reference = std::min(reference, Seconds(start));
            benchmark::DoNotOptimize(plain.data());
            forwards = !forwards;
            return list.GetTable()->getNumSelectedRows() == (count + 9) / 10;
        }
        double PerUnit(double seconds) const
        {
            const double n = static_cast<double>(count);
            return seconds * 1e6 / (n * std::log2(n));
        }
        int count;
        BrowserFixture fixture;
        OvItemsList list{kKind, 0, 0};
        bool forwards = true;
        double fastest = 1e9, reference = 1e9;
    };
    Side small(1000), large(10000);
    for (auto _ : state) {
        bool kept = true;
        for (int r = 0; r < 10; ++r)
            kept = small.Sort() && kept;
        for (int r = 0; r < 2; ++r)
            kept = large.Sort() && kept;
        if (!kept) {
            state.SkipWithError("selection lost");
            break;
        }
    }
    const double ratio = large.PerUnit(large.fastest) / std::max(small.PerUnit(small.fastest), 1e-12);
    const double reference = large.PerUnit(large.reference) / std::max(small.PerUnit(small.reference), 1e-12);
    state.counters["us_per_unit_1000"] = small.PerUnit(small.fastest);
    state.counters["us_per_unit_10000"] = large.PerUnit(large.fastest);
    state.counters["ratio_vs_small"] = ratio;
    state.counters["reference_ratio"] = reference;
    state.counters["ratio_vs_reference"] = ratio / std::max(reference, 1e-12);
    state.counters["ratio_vs_reference_goal"] = 1.5;
    state.counters["selected_10000"] = (large.count + 9) / 10;
}
BENCHMARK(BM_BrowserSortKeepingTheSelection)->Iterations(5)->Unit(benchmark::kMillisecond);

// A list answer of `count` records of `kind` (38 fields: the kind, the id, the name) as
// it arrives, in a SOAP context.
struct ListAnswer {
    struct soap* ctx = soap_new();
    ovs__array* list = soap_new_ovs__array(ctx, -1);
    ListAnswer(int kind, int count)
    {
        for (int i = 0; i < count; ++i) {
            SOBase record(kind, ctx, 38);
            record.SetInt(1, 900000 + i);
            record.SetInt(3, 4);
            record.SetString(8, L"Page " + std::to_wstring(i % 40) + L" story " + std::to_wstring(i));
            list->Append(record.GetArray());
        }
    }
    ~ListAnswer()
    {
        soap_destroy(ctx);
        soap_end(ctx);
        soap_free(ctx);
    }
};

// The rows of an answer copied plainly (id and name into a vector): the reference.
double PlainCopySeconds(const ListAnswer& answer)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<int, std::wstring>> rows;
    rows.reserve(static_cast<size_t>(answer.list->__size));
    for (int i = 0; i < answer.list->__size; ++i) {
        const ovs__array* record = answer.list->GetArrayAt(static_cast<size_t>(i));
        rows.emplace_back(record->GetIntAt(1), record->GetStringAt(8));
    }
    benchmark::DoNotOptimize(rows.data());
    return Seconds(start);
}

// The work a palette does once an answer of 10,000 rows has arrived, with the kind's own
// display: each record made an item and listed, the table updated once, as the object
// properties' search lists documents (kind 7) and a search lists EIs (kind 6). `work_ms`
// is bounded (goal 100 ms); beside it the same rows copied plainly, and the ratio.
void BM_BrowserListAnswer(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    juce::ScopedJuceInitialiser_GUI juce;
    if (!TernItemDisplay::GetDisplay(kind)) {
        state.SkipWithError("the kind has no display");
        return;
    }
    const ListAnswer answer(kind, count);
    double work = 1e9, copy = 1e9;
    for (auto _ : state) {
        OvItemsList list(kind, 0, 0);
        list.setSize(400, 300);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < answer.list->__size; ++i) {
            const std::unique_ptr<SOBase> record(
                SOBase::CreateServerObject(answer.list->GetArrayAt(static_cast<size_t>(i))));
            const TernItemRef item(record ? record->GetItem() : nullptr);
            if (item)
                static_cast<void>(list.AddItem(item.Get(), false));
        }
        list.ShowAddedItems();
        work = std::min(work, Seconds(start));
        copy = std::min(copy, PlainCopySeconds(answer));
        if (list.GetItemCount() != count)
            state.SkipWithError("rows missing");
    }
    state.counters["work_ms"] = work * 1e3;
    state.counters["work_ms_goal"] = 100;
    state.counters["copy_ms"] = copy * 1e3;
    state.counters["vs_plain_copy"] = work / std::max(copy, 1e-12);
}
BENCHMARK(BM_BrowserListAnswer)
    ->ArgNames({"kind", "rows"})
    ->Args({6, 10000})
    ->Args({7, 10000})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The EI list refreshed after a check-in: a list of 10,000 EIs sorted by name, with the
// EIs' own display, filled again from a 10,000-record answer as the items view re-runs its
// query (cleared, each record made an item and found, the query finished, the list
// refreshed and sorted) and its visible rows painted. `work_ms` is bounded (goal 100 ms),
// the fastest of the runs; beside it the same rows copied plainly, and the ratio.
void BM_BrowserEiListRefresh(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    juce::ScopedJuceInitialiser_GUI juce;
    if (!TernItemDisplay::GetDisplay(kKind)) {
        state.SkipWithError("EIs have no display");
        return;
    }
    const ListAnswer answer(kKind, count);
    OvItemsList list(kKind, 0, 0);
    list.setSize(1000, 400);
    auto refill = [&] {
        list.Clear();
        for (int i = 0; i < answer.list->__size; ++i) {
            const std::unique_ptr<SOBase> record(
                SOBase::CreateServerObject(answer.list->GetArrayAt(static_cast<size_t>(i))));
            const TernItemRef item(record ? record->GetItem() : nullptr);
            list.ItemFound(item.Get());
        }
        list.QueryFinished();
        list.Refresh();
    };
    refill(); // the list as it stood before the check-in
    list.GetTable()->getHeader().setSortColumnId(1, true);
    list.sortOrderChanged(1, true);
    list.GetTable()->scrollToEnsureRowIsOnscreen(count / 2);
    juce::Image image(juce::Image::ARGB, 1000, 400, true);
    double work = 1e9, copy = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        refill();
        {
            juce::Graphics g(image);
            list.paintEntireComponent(g, false);
        }
        work = std::min(work, Seconds(start));
        copy = std::min(copy, PlainCopySeconds(answer));
        if (list.GetItemCount() != count) {
            state.SkipWithError("rows missing");
            break;
        }
    }
    state.counters["work_ms"] = work * 1e3;
    state.counters["work_ms_goal"] = 100;
    state.counters["copy_ms"] = copy * 1e3;
    state.counters["vs_plain_copy"] = work / std::max(copy, 1e-12);
}
BENCHMARK(BM_BrowserEiListRefresh)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace browserbench
