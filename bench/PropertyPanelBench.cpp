// The item panel's ShowItems against the editorial-server stand-in on loopback: 500
// selected EIs against 50, each with its common rows, three aux-data fields and two
// channels. The first item's rows are built, every other item's properties are merged
// into them (rows found by label through the panel's index). Figure: the time per item
// over that at 50 ("per_item_vs_50", goal 1.5), with the rows shown beside it. The master
// data is read from the caches after the first run.
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "SoapData.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItem.h"
#include "TernPropertyItemPanel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace propertypanelbench {

using Clock = std::chrono::steady_clock;

BenchStandinHome& GetLoopback()
{
    static BenchStandinHome loopback("property-panel", false);
    return loopback;
}

void QueueRecords(int command, int count, int fields, std::function<void(ovs__array*, int)> fill, bool inData = false)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(inData ? 0 : 1);
        ovs__array* list = inData ? d.mData : d.mData->GetOrCreateArrayAt(0);
        for (int i = 0; i < count; ++i) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(fields);
            fill(record, i);
            record->FillEmpty();
            list->Append(record);
        }
        d.mData->FillEmpty();
    };
    GetLoopback().standin->Queue(command, answer);
}

// Configuration 1 with four EI stages, 20 EI types and 10 schemas, answered once.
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
    record.SetString(8, L"EI " + std::to_wstring(id % 7)); // some names equal, most not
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
        aux.SetBool(4, true);
        aux.SetString(5, a == 1 ? std::wstring(L"same") : L"value " + std::to_wstring(id % 3));
        record.AddRecordToField(27, aux);
    }
    for (int c = 1; c <= 2; ++c) {
        SoapData channel(3);
        channel.SetInt(0, c);
        channel.SetString(1, L"Channel " + std::to_wstring(c));
        channel.SetBool(2, id % 2 == 0);
        record.AddRecordToField(28, channel);
    }
    return TernItem::Create(6, record);
}

std::map<long, double> gPerItem;

void BM_PropertyPanelShowItems(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int count = static_cast<int>(state.range(0));
    GetLoopback();
    TernCEManager::ResetForTesting();
    TernGlobalData::ResetForTesting();
    QueueEiMasterData();
    std::vector<TernItemRef> held;
    std::vector<TernItem*> items;
    for (int i = 0; i < count; ++i) {
        held.push_back(MakeEi(2000 + i));
        items.push_back(held.back().Get());
    }
    TernPropertyItemPanel panel;
    panel.setSize(420, 600);
    panel.ShowItems({items.front()}); // loads the kinds and the caches
    double seconds = 0;
    long runs = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        panel.ShowItems(items);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
        rows = panel.GetPropertyComponents().size();
    }
    panel.ShowItems({});
    if (rows == 0) {
        state.SkipWithError("no rows shown");
        return;
    }
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / count : 0;
    gPerItem[count] = us;
    state.counters["us_per_item"] = us;
    state.counters["rows"] = static_cast<double>(rows);
    if (count > 50 && gPerItem.count(50) && gPerItem[50] > 0) {
        state.counters["per_item_vs_50"] = us / gPerItem[50];
        state.counters["per_item_vs_50_goal"] = 1.5;
    }
}
BENCHMARK(BM_PropertyPanelShowItems)->Arg(50)->Arg(500)->MinTime(2)->Unit(benchmark::kMillisecond);

} // namespace propertypanelbench
