// Engine document operations, measured side by side in one run.
// BM_AutotagApplyMovesVsSnapshot: 100 autotag regions over 16 pages (8 spreads of 2);
// every page is shifted by 10 pt between rounds, then ApplyMoves (shifts the recorded
// regions and saves each spread's layer) and Snapshot (records bounds and regions of every
// page) are timed; counters apply_us, snapshot_us and x_apply_over_snapshot.
#include "annotations/ITernSpreadAutotagData.h"
#include "OvModelPlugin.h"
#include "annotations/TernAutotagLayer.h"
#include "TernAutotagMovePage.h"
#include "annotations/TernAutotagRegionShape.h"
#include "TernIDs.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace enginedocopsbench {

using Clock = std::chrono::steady_clock;

double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

void RegisterTernCore()
{
    static const bool done = [] {
        if (host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) return true;
        OvModelPlugin plugin;
        plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
        host::PlugInRegistrar registrar(plugin.GetPluginID());
        plugin.RegisterImplementations(registrar);
        return true;
    }();
    (void)done;
}

void ShiftPages(host::Database* db, double dx)
{
    host::DatabaseTransaction txn(db);
    for (host::UID uid : host::GetDocument(db)->Pages()) {
        auto* page = db->Get<host::Page>(uid);
        host::PMMatrix m = page->InnerToParent();
        m.tx += dx;
        page->SetPlacement(page->GetSpread(), page->Parent(), m);
    }
}

void BM_AutotagApplyMovesVsSnapshot(benchmark::State& state)
{
    RegisterTernCore();
    host::Session session;
    host::Database* db = session.NewDocument(host::DocumentSetup{}).db;
    (void)host::LayoutCmds::NewPages(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]), -1, 1);
    for (int i = 0; i < 7; ++i) (void)host::LayoutCmds::NewSpread(db, -1, 2, false);
    const auto spreads = host::GetDocument(db)->Spreads();
    for (int r = 0; r < 100; ++r) {
        const host::UID spread = spreads[r % spreads.size()];
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
        // Alternating between the spread's two pages (x -595..0 and 0..595).
        auto* region = new TernAutotagRegionShape((r % 2 ? 50.0 : -545.0) + r, -300.0 + r, 100, 80);
        region->SetSpreadId(spread);
        data->GetLayer()->AddShape(region);
    }
    TernAutotagMovePage mover(db);
    double apply = 0, snapshot = 0, dx = 10;
    int64_t rounds = 0;
    mover.Snapshot();
    for (auto _ : state) {
        ShiftPages(db, dx);
        dx = -dx;
        const auto a = Clock::now();
        mover.ApplyMoves();
        const auto b = Clock::now();
        mover.Snapshot();
        const auto c = Clock::now();
        apply += Us(a, b);
        snapshot += Us(b, c);
        ++rounds;
    }
    if (rounds > 0) {
        state.counters["apply_us"] = apply / static_cast<double>(rounds);
        state.counters["snapshot_us"] = snapshot / static_cast<double>(rounds);
        state.counters["x_apply_over_snapshot"] = snapshot > 0 ? apply / snapshot : 0;
    }
}
BENCHMARK(BM_AutotagApplyMovesVsSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace enginedocopsbench
