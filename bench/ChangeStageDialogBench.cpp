// The change-stage dialog against the demo store on loopback with 200 EI rows, side by side
// with 20: each run builds the dialog (the stage query's answer holds the rows, every one
// kept by privilege 1100), makes every row's stage combo and cell texts as the tables do,
// and reads the changed stages. Counters: us_per_row and, at 200, per_row_vs_20 (the time
// per row over that among 20; goal per_row_vs_20_goal 1.5: linear in the rows).
#include "BenchDemoLogin.h"
#include "BenchStandinHome.h"
#include "ITernLoginData.h"
#include "SCCoreCommands.h"
#include "StaticBenchJuce.h"
#include "TernCEManager.h"
#include "TernChangeStageDialog.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "document/LxDocument.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace changestagedialogbench {

namespace changestagebench {

using Clock = std::chrono::steady_clock;
constexpr int kDocument = 999, kEiType = 6, kWriting = 4;

// The demo store served and its user logged in; the privileges loaded; a pages document
// (id 999) of configuration 1 at page stage 2 open in the session.
struct ChangeStageBenchEnv : BenchStandinHome {
    StaticBenchJuce juce;
    std::unique_ptr<host::Session> session;
    host::UIDRef document;
    bool ok = false;

    ChangeStageBenchEnv() : BenchStandinHome("change-stage")
    {
        session = std::make_unique<host::Session>();
        if (!standin->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo"))
            return;
        if (!BenchDemoLogin(*session))
            return;
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
        TernCEManager::ResetForTesting();
        document = session->NewDocument();
        LxDocument record(document);
        ok = record.SetDocumentId(kDocument);
        record.SetKind(1);
        record.SetCeId(1);
        record.SetStageId(2);
    }
    ~ChangeStageBenchEnv()
    {
        TernPrivileges::Instance().Close();
        TernLoginData::Instance().Close();
        session.reset();
    }
};

ChangeStageBenchEnv& Env()
{
    static ChangeStageBenchEnv env;
    return env;
}

// The stage query's answer: `rows` EIs (ids from 1000) at stage "Writing".
ternpeers::StandinAnswer StageInfo(int rows)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [rows](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (int i = 0; i < rows; ++i) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(6);
            record->SetIntAt(0, 1000 + i);
            record->SetIntAt(1, kEiType);
            record->SetIntAt(2, kWriting);
            record->SetBoolAt(3, false);
            record->SetBoolAt(4, false);
            record->SetStringAt(5, L"EI " + std::to_wstring(1000 + i));
            list->Append(record);
        }
    };
    return answer;
}

std::map<int, double> gPerRow;

void BM_ChangeStageDialog(benchmark::State& state)
{
    ChangeStageBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("demo store, login or document not ready");
        return;
    }
    const int rows = static_cast<int>(state.range(0));
    std::set<int32_t> eis;
    for (int i = 0; i < rows; ++i)
        eis.insert(1000 + i);
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        env.standin->Queue(121, StageInfo(rows));
        const auto start = Clock::now();
        TernChangeStageDialog dialog(kDocument, {}, eis);
        juce::TableListBoxModel* model = nullptr;
        for (juce::Component* child : dialog.getChildren())
            if (child->getName() == "EIs Table")
                model = static_cast<juce::TableListBox*>(child)->getModel();
        auto* stages = static_cast<TernChangeStageDialog::StageTableListBoxModel*>(model);
        size_t texts = 0;
        for (int row = 0; stages && row < stages->getNumRows(); ++row) {
            for (int column : {1, 3, 2})
                texts += stages->GetCellText(row, column).size();
            std::unique_ptr<juce::Component> combo(stages->refreshComponentForCell(row, 2, false, nullptr));
            benchmark::DoNotOptimize(combo.get());
        }
        std::map<int32_t, int32_t> chosen;
        dialog.GetChosenEIStages(chosen);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
        benchmark::DoNotOptimize(texts);
        if (!stages || stages->getNumRows() != rows) {
            state.SkipWithError("the dialog did not keep every row");
            break;
        }
        (void)env.standin->Requests();
    }
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / rows : 0;
    gPerRow[rows] = us;
    state.counters["us_per_row"] = us;
    if (rows == 200 && gPerRow.count(20) && gPerRow[20] > 0) {
        state.counters["per_row_vs_20"] = us / gPerRow[20];
        state.counters["per_row_vs_20_goal"] = 1.5;
    }
}
BENCHMARK(BM_ChangeStageDialog)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace changestagebench

} // namespace changestagedialogbench
