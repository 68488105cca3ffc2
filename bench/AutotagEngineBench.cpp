// The autotag engine against the demo store on loopback: a document of 20 spreads of 500
// typed text frames against one of 20 spreads of 50, four regions of two cells on each
// spread, side by side in one run. The first run of each document makes its autotag EIs;
// the repeated runs after it are timed. Counters: us_per_item at 50 and 500,
// per_item_ratio (500 over 50) next to per_item_goal 1.5; cmd131_per_run (goal 1),
// cmd75_per_spread over all runs (goal at most 1: the spreads keep their EIs), and the
// 75s of the first runs (one per spread) and of the repeated runs (none).
#include "BenchDemoLogin.h"
#include "BenchStandinHome.h"
#include "ITernLoginData.h"
#include "SCCoreCommands.h"
#include "ScriptedDialogBackend.h"
#include "StaticBenchJuce.h"
#include "TernAutotagEngine.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace autotagenginebench {

namespace autotagenginebench {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSpreads = 20;
constexpr int kRuns = 3;

struct AutotagBenchEnv : BenchStandinHome {
    StaticBenchJuce juce;
    std::unique_ptr<host::Session> session;
    terntest::ScriptedDialogBackend dialogs;
    bool ok = false;

    AutotagBenchEnv() : BenchStandinHome("autotag-engine")
    {
        session = std::make_unique<host::Session>();
        if (!standin->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo"))
            return;
        if (!BenchDemoLogin(*session))
            return;
        host::InterfacePtr<ITernLoginData>(session->GetWorkspace())->SetOffline(false);
        ok = true;
    }
    ~AutotagBenchEnv()
    {
        TernLoginData::Instance().Close();
        session.reset();
    }

    // A pages document of 20 one-page spreads on a page the store knows, each with four
    // regions (two columns, two rows) and `perSpread` typed text frames spread over them.
    host::UIDRef MakeDocument(const std::string& name, int perSpread)
    {
        host::DocumentSetup setup;
        setup.pages = kSpreads;
        const host::UIDRef doc = session->NewDocument(setup);
        host::Database* db = doc.db;
        if (!db)
            return {};
        fs::create_directories(home / name);
        LxDocument record(doc);
        if (!record.SaveAs((home / name / "doc.indd").wstring()))
            return {};
        record.SetKind(1);
        if (!record.SetDocumentId(301))
            return {};
        record.SetPubInstanceId(61);
        std::vector<LxPage> pages;
        record.GetPages(pages);
        for (const LxPage& page : pages)
            OvKdPageData(page.GetUIDRef()).SetPageId(11);
        for (host::UID spread : host::GetDocument(db)->Spreads()) {
            host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
            TernAutotagLayer* layer = data ? data->GetLayer() : nullptr;
            if (!layer)
                return {};
            for (int r = 0; r < 4; ++r) {
                auto* region = new TernAutotagRegionShape((r % 2) * 250.0, (r / 2) * 400.0, 250, 400);
                region->SetSpreadId(spread);
                region->SetCellCount(2);
                region->SetVertical(r % 2 == 0);
                region->SetOrder(4 - r);
                layer->AddShape(region);
            }
            for (int i = 0; i < perSpread; ++i) {
                const double x = 5 + (i * 37) % 480, y = 5 + (i * 53) % 780;
                host::UID frame = 0, story = 0;
                if (host::LayoutCmds::NewPageItem(host::UIDRef(db, spread), host::kTextFrameBoss,
                                                  host::PMRect(x, y, x + 40, y + 12), host::ItemShape::kRectangle,
                                                  &frame) != host::kSuccess ||
                    host::TextCmds::NewStory(db, &story, frame) != host::kSuccess ||
                    host::TextCmds::InsertText(host::UIDRef(db, story), 0, L"Item " + std::to_wstring(i)) !=
                        host::kSuccess)
                    return {};
                LxPageItem(host::UIDRef(db, frame)).SetAutotagId(1 + i % 2);
            }
        }
        return doc;
    }

    // Command counts of the requests since the last call.
    void CountCommands(int& c131, int& c75)
    {
        for (const auto& request : standin->Requests()) {
            if (!request.request)
                continue;
            c131 += request.request->mCommandType == 131;
            c75 += request.request->mCommandType == 75;
        }
    }
};

AutotagBenchEnv& Env()
{
    static AutotagBenchEnv env;
    return env;
}

void BM_AutotagEngine(benchmark::State& state)
{
    AutotagBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("demo store or login not ready");
        return;
    }
    const host::UIDRef small = env.MakeDocument("small", 50), large = env.MakeDocument("large", 500);
    if (!small.db || !large.db) {
        state.SkipWithError("documents not made");
        return;
    }
    int runs = 0, c131 = 0, c75 = 0, firstC75 = 0;
    static_cast<void>(env.standin->Requests());
    // The best time per item of the timed runs of one document.
    auto timeRuns = [&](const host::UIDRef& doc, int items) {
        double best = 1e300;
        for (int r = 0; r < kRuns; ++r) {
            const auto t0 = Clock::now();
            TernAutotagEngine::RunOnDocument(doc);
            best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / items);
            ++runs;
            env.CountCommands(c131, c75);
        }
        return best;
    };
    double smallUs = 0, largeUs = 0;
    for (auto _ : state) {
        TernAutotagEngine::RunOnDocument(small); // makes the EIs
        TernAutotagEngine::RunOnDocument(large);
        runs += 2;
        env.CountCommands(c131, c75);
        firstC75 = c75;
        smallUs = timeRuns(small, kSpreads * 50);
        largeUs = timeRuns(large, kSpreads * 500);
    }
    state.counters["us_per_item_50"] = smallUs;
    state.counters["us_per_item_500"] = largeUs;
    state.counters["per_item_ratio"] = largeUs / std::max(smallUs, 1e-9);
    state.counters["per_item_goal"] = 1.5;
    state.counters["cmd131_per_run"] = static_cast<double>(c131) / runs;
    state.counters["cmd75_per_spread"] = static_cast<double>(c75) / (static_cast<double>(runs) * kSpreads);
    state.counters["cmd75_first_runs"] = firstC75;
    state.counters["cmd75_repeated_runs"] = c75 - firstC75;
}
BENCHMARK(BM_AutotagEngine)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace autotagenginebench

} // namespace autotagenginebench
