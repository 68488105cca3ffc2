// The annotation select tracker: a drag that moves the selected notes (taken out of the
// layer, moved 50 times, put back and selected), with 100 tracked notes against 10 (time
// per note and move).
#include "AnnotSelectTracker.h"
#include "FakeAnnotDataPersist.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace overlaytoolsbench {

using namespace host;

using Clock = std::chrono::steady_clock;
constexpr int kMoves = 50;

// The tracker's drag operations, called as its base calls them, on a spread set up by hand.
class BenchSelectTracker : public AnnotSelectTracker {
public:
    BenchSelectTracker(const UIDRef& spread) : AnnotSelectTracker(nullptr)
    {
        fSpread = spread;
        fBounds = {-1e6, -1e6, 1e6, 1e6};
    }
    void Drag(PMPoint start, int moves)
    {
        TrackTo(start, start);
        SetDragged(true);
        for (int i = 1; i <= moves; ++i)
            TrackTo(start, {start.x + i, start.y + i / 2.0});
        const PMPoint end{start.x + moves, start.y + moves / 2.0};
        TrackTo(start, end);
        Finish(start, end);
        CommitShapes();
    }
};

// Seconds for one drag moving `notes` selected notes.
double DragSeconds(Session& session, int notes)
{
    DocumentSetup setup;
    setup.pages = 1;
    const UIDRef doc = session.NewDocument(setup);
    const UIDRef spread(doc.db, GetDocument(doc.db)->Spreads()[0]);
    OvAnnotLayer* layer = InterfacePtr<IOvAnnotDataPersist>(spread)->GetLayer();
    {
        DatabaseTransaction txn(doc.db);
        for (int i = 0; i < notes; ++i) {
            auto* note = new OvAnnotTextShape((i % 10) * 60.0, (i / 10) * 50.0, 50, 40);
            layer->AddShape(note);
            layer->Select(note);
        }
    }
    BenchSelectTracker tracker(spread);
    const auto t0 = Clock::now();
    tracker.Drag({20, 20}, kMoves);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (session.CloseDocument(doc.db) != kSuccess)
        return -1;
    return seconds;
}

void BM_OverlaySelectTrackerMove(benchmark::State& state)
{
    kdtest::RegisterFakeAnnotDataPersist();
    Session session;
    double small = 0, large = 0;
    for (auto _ : state) {
        const double s = DragSeconds(session, 10), l = DragSeconds(session, 100);
        if (s < 0 || l < 0) {
            state.SkipWithError("document not closed");
            return;
        }
        small += s;
        large += l;
    }
    const double perSmall = small / (10.0 * kMoves), perLarge = large / (100.0 * kMoves);
    state.counters["ns_per_note_move_10"] = perSmall / state.iterations() * 1e9;
    state.counters["ns_per_note_move_100"] = perLarge / state.iterations() * 1e9;
    state.counters["per_note_ratio"] = perLarge / std::max(perSmall, 1e-15);
    state.counters["per_note_goal"] = 1.5;
}
BENCHMARK(BM_OverlaySelectTrackerMove)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace overlaytoolsbench
