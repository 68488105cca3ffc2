// Document operations at two sizes, side by side in one run: collecting every page item of
// a document of 2,000 and of 20,000 items (groups, loose items and text frames with inline
// items; all switches on), and rebuilding the spreads of 20 and of 200 pages in page order.
// Each *_ratio counter is the cost at the larger size over the cost at the smaller (both
// grow linearly: near 10). lookup_floor_ratio is the same ratio for bare host lookups of the
// items listed: the part of the growth that the host's object map (not the walk) adds.
#include "BenchClock.h"
#include "FakeByteBlocks.h"
#include "document/KdDocument.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace kddocumentbench {

using namespace host;

// A one-page document of `units` × 10 page items: per unit a group of three rectangles,
// two loose rectangles, and two text frames with one inline rectangle each.
UIDRef ItemDocument(Session& session, int units)
{
    Database* db = session.NewDocument(DocumentSetup()).db;
    db->SetUndoLimit(2);
    UIDRef spread(db, GetDocument(db)->Spreads().front());
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    bool ok = true;
    for (int i = 0; ok && i < units; ++i) {
        const double x = (i % 50) * 10.0, y = (i / 50) * 1.0;
        UIDList members(db);
        for (int k = 0; ok && k < 3; ++k) {
            UID r = kInvalidUID;
            ok = LayoutCmds::NewPageItem(spread, kSplineItemBoss, {x, y, x + 5, y + 5}, ItemShape::kRectangle, &r) ==
                 kSuccess;
            members.push_back(r);
        }
        ok = ok && LayoutCmds::GroupItems(members) == kSuccess;
        for (int k = 0; ok && k < 2; ++k)
            ok = LayoutCmds::NewPageItem(spread, kSplineItemBoss, {x, y, x + 3, y + 3}) == kSuccess;
        for (int k = 0; ok && k < 2; ++k) {
            UID frame = kInvalidUID, story = kInvalidUID;
            ok = LayoutCmds::NewPageItem(spread, kTextFrameBoss, {x, y, x + 8, y + 8}, ItemShape::kRectangle, &frame) ==
                     kSuccess &&
                 TextCmds::NewStory(db, &story, frame) == kSuccess &&
                 TextCmds::InsertText(UIDRef(db, story), 0, L"w") == kSuccess &&
                 TextCmds::InsertInline(UIDRef(db, story), 1, kSplineItemBoss, {0, 0, 2, 2}) == kSuccess;
        }
    }
    ok = CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
    return ok ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull;
}

// A document of `pages` single-page spreads whose page orders run backwards.
UIDRef PageDocument(Session& session, int pages)
{
    DocumentSetup setup;
    setup.pages = pages;
    Database* db = session.NewDocument(setup).db;
    db->SetUndoLimit(2);
    std::vector<UID> list = GetDocument(db)->Pages();
    for (size_t i = 0; i < list.size(); ++i)
        LxPage(UIDRef(db, list[i])).SetOrder(static_cast<int32_t>(list.size() - i));
    return UIDRef(db, db->GetRootUID());
}

using benchclock::MeanMicros;

void BM_KdCollectPageItemsScaling(benchmark::State& state)
{
    Session session;
    const UIDRef small = ItemDocument(session, 200), large = ItemDocument(session, 2000);
    if (small.IsNull() || large.IsNull()) {
        state.SkipWithError("could not build the documents");
        return;
    }
    size_t found = 0;
    auto collect = [&](const UIDRef& doc) {
        UIDList out(doc.db);
        KdDocument(doc).CollectPageItems(out, true, false, true, true);
        found = out.size();
        benchmark::DoNotOptimize(found);
    };
    // The floor: one host lookup of each item listed, which no walk can do without.
    UIDList smallItems(small.db), largeItems(large.db);
    KdDocument(small).CollectPageItems(smallItems, true, false, true, true);
    KdDocument(large).CollectPageItems(largeItems, true, false, true, true);
    auto lookups = [](const UIDList& items) {
        size_t n = 0;
        for (UID uid : items) n += items.GetDataBase()->Get<ModelObject>(uid) != nullptr;
        benchmark::DoNotOptimize(n);
    };
    MeanMicros us2000, us20000, floor2000, floor20000;
    for (auto _ : state) {
        us2000.Add(20, [&] { collect(small); });
        us20000.Add(2, [&] { collect(large); });
        floor2000.Add(20, [&] { lookups(smallItems); });
        floor20000.Add(2, [&] { lookups(largeItems); });
    }
    state.counters["lookup_floor_ratio"] = floor20000.Value() / std::max(floor2000.Value(), 1e-9);
    state.counters["us_2000"] = us2000.Value();
    state.counters["us_20000"] = us20000.Value();
    state.counters["items_20000"] = static_cast<double>(found);
    state.counters["collect_ratio"] = us20000.Value() / std::max(us2000.Value(), 1e-9);
    // Half again over the reference: linear growth (10), or one lookup of each listed item
    // where that grows more in the same run (the items have left the caches; the walk
    // cannot touch its items less than once).
    state.counters["collect_goal"] = 1.5 * std::max(10.0, state.counters["lookup_floor_ratio"].value);
}
BENCHMARK(BM_KdCollectPageItemsScaling)->Unit(benchmark::kMillisecond);

void BM_KdSortPagesScaling(benchmark::State& state)
{
    kdtest::RegisterFakeByteBlocks();
    Session session;
    const UIDRef small = PageDocument(session, 20), large = PageDocument(session, 200);
    // Sorting keeps the pages and their orders, so each run rebuilds the same spreads.
    bool refused = false;
    auto sort = [&](const UIDRef& doc) {
        try {
            LxDocument(doc).SortPages();
        } catch (const std::exception&) {
            refused = true;
        }
    };
    MeanMicros us20, us200;
    for (auto _ : state) {
        us20.Add(10, [&] { sort(small); });
        us200.Add(1, [&] { sort(large); });
    }
    if (refused) {
        state.SkipWithError("the host refused a page move");
        return;
    }
    state.counters["us_20"] = us20.Value();
    state.counters["us_200"] = us200.Value();
    state.counters["spreads_200"] = static_cast<double>(GetDocument(large.db)->Spreads().size());
    state.counters["sort_ratio"] = us200.Value() / std::max(us20.Value(), 1e-9);
    state.counters["sort_goal"] = 15;
}
BENCHMARK(BM_KdSortPagesScaling)->Unit(benchmark::kMillisecond);

} // namespace kddocumentbench
