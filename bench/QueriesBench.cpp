// Stored queries against the editorial-server stand-in on loopback, each figure a ratio
// measured in the same run:
// - a query's run whose answer holds 10,000 EI records against one of 100, turned into
//   items and listener calls: the time per record over that at 100 ("per_record_vs_100",
//   goal "per_record_vs_100_goal" 1.5: linear);
// - filling the queries combo with 5,000 queries against 500: the time per query over
//   that at 500 ("per_query_vs_500", goal 2: the sort's log factor and no worse);
// - 10^6 field lookups in the full query-designer catalogue against one std::map of the
//   same triples ("catalogue_vs_map", goal 1.2).
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "SoapData.h"
#include "TernQueryExecuter.h"
#include "TernQueryObjectManager.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace queriesbench {

using Clock = std::chrono::steady_clock;

// The stand-in on a free port, TernCore not registered.
BenchStandinHome& GetLoopback()
{
    static BenchStandinHome loopback("queries", false);
    return loopback;
}

ovs__array* NewArray(struct soap* ctx, int size)
{
    ovs__array* array = soap_new_ovs__array(ctx, -1);
    array->Resize(size);
    return array;
}

// The next answer to `command`: `fill` builds its data in the answer's context.
void Queue(int command, std::function<void(ovs__array* data)> fill, int slots = 1)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [fill, slots](ovs__CResponseData& d) {
        d.mData = NewArray(d.soap, slots);
        fill(d.mData);
        d.mData->FillEmpty();
    };
    GetLoopback().standin->Queue(command, answer);
}

// A record of `fields` fields, every slot filled, appended to the list in `slot`.
ovs__array* AppendRecord(ovs__array* data, size_t slot, int fields)
{
    ovs__array* record = NewArray(data->soap, fields);
    data->GetOrCreateArrayAt(slot)->Append(record);
    return record;
}

// Sets the time per unit and, beyond the base count, its ratio to that at the base.
void PerUnit(benchmark::State& state, std::map<long, double>& perUnit, double seconds, long runs, long base,
             const char* name, double goal)
{
    const long units = static_cast<long>(state.range(0));
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / static_cast<double>(units) : 0;
    perUnit[units] = us;
    state.counters["us_per_unit"] = us;
    if (units > base && perUnit.count(base) && perUnit[base] > 0) {
        state.counters[name] = us / perUnit[base];
        state.counters[std::string(name) + "_goal"] = goal;
    }
}

struct CountingListener : TernQueryExecuterListener {
    long found = 0;
    void ItemFound(TernItem* item) override { found += item != nullptr; }
};

std::map<long, double> gRunPerRecord;

void BM_QueriesExecuteRecords(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    GetLoopback();
    TernQueryExecuter executer(5);
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Queue(154, [](ovs__array* data) { data->SetIntAt(0, 0); }, 6); // a definition without lines
        Queue(267, [records](ovs__array* data) {
            data->SetIntAt(1, records);
            for (int i = 0; i < records; ++i) {
                AppendRecord(data, 0, 4)->SetIntAt(0, 1000 + i);
                ovs__array* ei = AppendRecord(data, 2, 38);
                ei->SetIntAt(0, 6);
                ei->SetIntAt(1, 1000 + i);
                ei->SetIntAt(4, 5);
                ei->SetStringAt(8, L"EI " + std::to_wstring(i));
                ei->FillEmpty();
            }
        }, 3);
        CountingListener listener;
        state.ResumeTiming();
        const auto start = Clock::now();
        const int total = executer.Execute(24, &listener, -1, false);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
        if (total != records || listener.found != records) {
            state.SkipWithError("the run did not hand over every record");
            break;
        }
    }
    PerUnit(state, gRunPerRecord, seconds, runs, 100, "per_record_vs_100", 1.5);
}
BENCHMARK(BM_QueriesExecuteRecords)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

std::map<long, double> gFillPerQuery;

void BM_QueriesFillCombo(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int queries = static_cast<int>(state.range(0));
    GetLoopback();
    TernQueryExecuter executer(5);
    juce::ComboBox combo;
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Queue(6, [queries](ovs__array* data) {
            for (int i = 0; i < queries; ++i) {
                ovs__array* query = AppendRecord(data, 0, 10);
                query->SetIntAt(0, i + 1);
                // Names in no order, some equal but for case.
                const int key = (i * 7919) % queries;
                query->SetStringAt(1, (key % 2 ? L"query " : L"Query ") + std::to_wstring(key / 2));
                query->FillEmpty();
            }
        });
        state.ResumeTiming();
        const auto start = Clock::now();
        executer.FillQueriesCombo(combo, {6});
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
        if (combo.getNumItems() != queries) {
            state.SkipWithError("the combo does not hold every query");
            break;
        }
    }
    PerUnit(state, gFillPerQuery, seconds, runs, 500, "per_query_vs_500", 2.0);
}
BENCHMARK(BM_QueriesFillCombo)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The full catalogue of a server with 20 function-object types, 3 configurations of 30
// aux-data fields and 10 binary file types of 20 properties.
std::unique_ptr<TernQueryObjectManager> BuildCatalogue()
{
    GetLoopback();
    Queue(260, [](ovs__array* data) {
        for (int i = 1; i <= 20; ++i) {
            ovs__array* type = AppendRecord(data, 0, 3);
            type->SetIntAt(0, i);
            type->SetStringAt(1, L"Type " + std::to_wstring(i));
            type->FillEmpty();
        }
    });
    Queue(7, [](ovs__array* data) {
        for (int i = 1; i <= 3; ++i) {
            ovs__array* ce = AppendRecord(data, 0, 16);
            ce->SetIntAt(0, i);
            ce->SetStringAt(1, L"CE " + std::to_wstring(i));
            ce->FillEmpty();
        }
    });
    for (int ce = 1; ce <= 3; ++ce)
        Queue(19, [](ovs__array* data) {
            for (int i = 0; i < 30; ++i) {
                data->SetIntAt(4 * i, i + 1);
                data->SetIntAt(4 * i + 1, 2 + i % 7);
                data->SetStringAt(4 * i + 2, L"Aux " + std::to_wstring(i));
                data->SetIntAt(4 * i + 3, 0);
            }
        }, 120);
    Queue(89, [](ovs__array* data) {
        for (int i = 1; i <= 10; ++i) {
            ovs__array* type = AppendRecord(data, 0, 20);
            type->SetIntAt(10, i);
            type->SetStringAt(11, L"file.t" + std::to_wstring(i));
            type->FillEmpty();
        }
    });
    for (int type = 1; type <= 10; ++type)
        Queue(97, [](ovs__array* data) {
            for (int i = 1; i <= 20; ++i) {
                ovs__array* property = AppendRecord(data, 0, 5);
                property->SetIntAt(0, i);
                property->SetStringAt(1, L"Property " + std::to_wstring(i));
                property->SetIntAt(2, 2 + i % 7);
                property->SetIntAt(3, 0);
                property->FillEmpty();
            }
        });
    return std::make_unique<TernQueryObjectManager>();
}

void BM_QueriesFindField(benchmark::State& state)
{
    const auto catalogue = BuildCatalogue();
    // Every triple of the catalogue, and as many that it does not hold.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> triples;
    std::map<std::tuple<int32_t, int32_t, int32_t>, const TernCQueryField*> map;
    for (const auto& [key, object] : catalogue->GetObjects())
        for (const auto& [id, field] : object->GetFields()) {
            triples.emplace_back(key.first, key.second, id);
            triples.emplace_back(key.first, key.second + 1000, id);
            map[{key.first, key.second, id}] = field.get();
        }
    if (triples.size() < 400) {
        state.SkipWithError("the catalogue was not built");
        return;
    }
    constexpr int kLookups = 1000000;
    double catalogueSeconds = 0, mapSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kLookups; ++i) {
            const auto& [kind, subId, fieldId] = triples[static_cast<size_t>(i) % triples.size()];
            benchmark::DoNotOptimize(catalogue->FindField(kind, subId, fieldId));
        }
        catalogueSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (int i = 0; i < kLookups; ++i) {
            auto it = map.find(triples[static_cast<size_t>(i) % triples.size()]);
            benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
        }
        mapSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["triples"] = static_cast<double>(map.size());
    state.counters["catalogue_vs_map"] = mapSeconds > 0 ? catalogueSeconds / mapSeconds : 0;
    state.counters["catalogue_vs_map_goal"] = 1.2;
}
BENCHMARK(BM_QueriesFindField)->Unit(benchmark::kMillisecond);

} // namespace queriesbench
