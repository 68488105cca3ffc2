// Object properties against the editorial-server stand-in on loopback, each figure a ratio
// measured in the same run:
// - the EI kind's rows of 1,000 EIs against 100 (configuration, stages, types, schemas,
//   aux data and channels): the time per EI over that at 100 ("per_item_vs_100", goal
//   1.5); the master data is read from the caches, and the run checks that no request
//   reaches the server after the first;
// - a choice's text over a server value list of 1,000 entries, 10,000 calls against
//   1,000: the time per call over that at 1,000 ("per_call_vs_1000", goal 1.5);
// - an EI search whose answer holds 5,000 records against one of 500, into an items
//   list: the time per record over that at 500 ("per_record_vs_500", goal 1.5).
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "OvItemsList.h"
#include "SoapData.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItem.h"
#include "TernObjectPropertyEI.h"
#include "TernProperty.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace propertiesbench {

using Clock = std::chrono::steady_clock;

BenchStandinHome& GetLoopback()
{
    static BenchStandinHome loopback("properties", false);
    return loopback;
}

ovs__array* NewArray(struct soap* ctx, int size)
{
    ovs__array* array = soap_new_ovs__array(ctx, -1);
    array->Resize(size);
    return array;
}

// The next answer to `command`: records of `fields` fields made by `fill(record, i)`, in
// result 0, or in the data itself with `inData`.
void QueueRecords(int command, int count, int fields, std::function<void(ovs__array*, int)> fill, bool inData = false)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = NewArray(d.soap, inData ? 0 : 1);
        ovs__array* list = inData ? d.mData : d.mData->GetOrCreateArrayAt(0);
        for (int i = 0; i < count; ++i) {
            ovs__array* record = NewArray(d.soap, fields);
            fill(record, i);
            record->FillEmpty();
            list->Append(record);
        }
        d.mData->FillEmpty();
    };
    GetLoopback().standin->Queue(command, answer);
}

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

// The master data the EI rows read, answered once: configuration 1 with four EI stages
// and moves between them, 20 EI types, 10 schemas.
void QueueEiMasterData()
{
    QueueRecords(7, 1, 16, [](ovs__array* r, int) {
        r->SetIntAt(0, 1);
        r->SetStringAt(1, L"CE");
    });
    QueueRecords(168, 4, 4, [](ovs__array* r, int i) {
        r->SetIntAt(0, 10 + i);
        r->SetStringAt(1, L"Stage " + std::to_wstring(i));
    });
    QueueRecords(276, 3, 3, [](ovs__array* r, int i) {
        r->SetIntAt(1, 10 + i);
        r->SetIntAt(2, 11 + i);
    });
    QueueRecords(77, 20, 5, [](ovs__array* r, int i) {
        r->SetIntAt(0, 100 + i);
        r->SetStringAt(1, L"Type " + std::to_wstring(i));
    }, true);
    QueueRecords(76, 10, 5, [](ovs__array* r, int i) {
        r->SetIntAt(0, 1 + i);
        r->SetStringAt(1, L"Schema " + std::to_wstring(i));
    });
}

TernItemRef MakeEi(int id)
{
    SOBase record(6, nullptr, 38);
    record.SetInt(1, id);
    record.SetString(8, L"EI " + std::to_wstring(id));
    record.SetInt(3, 100 + id % 20);
    record.SetInt(4, 10 + id % 4);
    record.SetInt(11, 1);
    record.SetInt(22, 1 + id % 10);
    for (int a = 1; a <= 3; ++a) {
        SoapData aux(11);
        aux.SetInt(0, a);
        aux.SetString(1, L"Aux " + std::to_wstring(a));
        aux.SetInt(2, 1);
        aux.SetBool(3, true);
        aux.SetBool(4, a != 2);
        aux.SetString(5, L"value");
        record.AddRecordToField(27, aux);
    }
    for (int c = 1; c <= 2; ++c) {
        SoapData channel(3);
        channel.SetInt(0, c);
        channel.SetString(1, L"Channel");
        channel.SetBool(2, true);
        record.AddRecordToField(28, channel);
    }
    return TernItem::Create(6, record);
}

std::map<long, double> gRowsPerItem;

void BM_PropertiesEiRows(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    GetLoopback();
    TernCEManager::ResetForTesting();
    TernGlobalData::ResetForTesting();
    QueueRecords(222, 0, 7, [](ovs__array*, int) {}); // the kind's filter form: no definitions
    TernObjectPropertyEI kind;
    QueueEiMasterData();
    std::vector<TernItemRef> items;
    for (int i = 0; i < count; ++i)
        items.push_back(MakeEi(1000 + i));
    std::vector<TernProperty> warm;
    kind.GetProperties(warm, items.front().Get()); // loads the caches
    static_cast<void>(GetLoopback().standin->Requests());
    double seconds = 0;
    long runs = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const TernItemRef& item : items) {
            std::vector<TernProperty> list;
            kind.GetProperties(list, item.Get());
            rows += list.size();
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
    }
    benchmark::DoNotOptimize(rows);
    if (!GetLoopback().standin->Requests().empty())
        state.SkipWithError("the rows asked the server again");
    PerUnit(state, gRowsPerItem, seconds, runs, 100, "per_item_vs_100", 1.5);
}
BENCHMARK(BM_PropertiesEiRows)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

std::map<long, double> gChoicePerCall;

void BM_PropertiesChoiceText(benchmark::State& state)
{
    const int calls = static_cast<int>(state.range(0));
    GetLoopback();
    TernGlobalData::ResetForTesting();
    QueueRecords(155, 1000, 2, [](ovs__array* r, int i) {
        r->SetIntAt(0, i + 1);
        r->SetStringAt(1, L"Entry " + std::to_wstring(i + 1));
    });
    TernProperty choice(7, TernProperty::kChoice, L"List", "k", 99, true, nullptr, true, false);
    if (choice.GetChoiceText() != L"") { // loads the list; id 0 is none of its entries
        state.SkipWithError("id 0 has a text");
        return;
    }
    double seconds = 0;
    long runs = 0;
    size_t length = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) {
            choice.SetIntValue(1 + (i * 7919) % 1000);
            length += choice.GetChoiceText().size();
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
    }
    benchmark::DoNotOptimize(length);
    PerUnit(state, gChoicePerCall, seconds, runs, 1000, "per_call_vs_1000", 1.5);
}
BENCHMARK(BM_PropertiesChoiceText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

std::map<long, double> gSearchPerRecord;

void BM_PropertiesEiSearch(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int records = static_cast<int>(state.range(0));
    GetLoopback();
    QueueRecords(222, 0, 7, [](ovs__array*, int) {});
    TernObjectPropertyEI kind;
    OvItemsList list(6, 0, 0);
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QueueRecords(221, records, 38, [](ovs__array* r, int i) {
            r->SetIntAt(0, 6);
            r->SetIntAt(1, 5000 + i);
            r->SetIntAt(4, 5);
            r->SetStringAt(8, L"EI " + std::to_wstring(i));
        });
        state.ResumeTiming();
        const auto start = Clock::now();
        kind.Search({}, list);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
        if (list.GetItemCount() != records) {
            state.SkipWithError("the list does not hold every record");
            break;
        }
    }
    PerUnit(state, gSearchPerRecord, seconds, runs, 500, "per_record_vs_500", 1.5);
}
// A run of 5,000 records takes about half a second: enough runs to steady the ratio.
BENCHMARK(BM_PropertiesEiSearch)->Arg(500)->Arg(5000)->MinTime(3)->Unit(benchmark::kMillisecond);

} // namespace propertiesbench
