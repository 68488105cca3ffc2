// Document model helpers at two document sizes, side by side in one run: collecting the
// inline items of a story of 500 and of 5,000 inline frames, and finding the swatch of a
// colour among 200 and 2,000 swatches. Each *_ratio counter is the cost at the larger size
// over the cost at the smaller (both grow linearly: near 10). lookup_floor_ratio is the same
// ratio for bare host lookups of the inline items: the part of the growth that the host's
// object map (not the collector) adds.
#include "BenchClock.h"
#include "document/TernInlineItems.h"
#include "attributes/TernSwatches.h"

#include "app/Session.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace kdhosthelpersbench {

using namespace host;

// A story of `count` inline graphic frames, one after each word.
UIDRef InlineStory(Session& session, int count)
{
    DocumentSetup setup;
    setup.pages = 1;
    Database* db = session.NewDocument(setup).db;
    db->SetUndoLimit(2);
    UID story = kInvalidUID;
    bool ok = TextCmds::NewStory(db, &story) == kSuccess;
    UIDRef ref(db, story);
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    for (int i = 0; ok && i < count; ++i)
        ok = TextCmds::InsertText(ref, 2 * i, L"w") == kSuccess &&
             TextCmds::InsertInline(ref, 2 * i + 1, kSplineItemBoss, {0, 0, 5, 5}) == kSuccess;
    ok = CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
    return ok ? ref : UIDRef::gNull;
}

using benchclock::MeanMicros;

void BM_KdCollectInlineItemsScaling(benchmark::State& state)
{
    Session session;
    const UIDRef small = InlineStory(session, 500), large = InlineStory(session, 5000);
    if (small.IsNull() || large.IsNull()) {
        state.SkipWithError("could not build the stories");
        return;
    }
    const TernInlineSwitches sw{false, true, false, true};
    size_t found = 0;
    auto collect = [&](const UIDRef& story) {
        UIDList out(story.db);
        TernCollectInlineItemsInRange(story, 0, story.db->Get<Story>(story.uid)->Length(), out, sw);
        found = out.size();
        benchmark::DoNotOptimize(found);
    };
    // The floor: one host lookup of each owned item, which the collector cannot do without.
    auto lookups = [&](const UIDRef& story) {
        size_t n = 0;
        for (const auto& [at, owned] : story.db->Get<Story>(story.uid)->OwnedItemsIn(0, story.db->Get<Story>(story.uid)->Length()))
            n += story.db->Get<ModelObject>(owned.uid) != nullptr;
        benchmark::DoNotOptimize(n);
    };
    MeanMicros us500, us5000, floor500, floor5000;
    for (auto _ : state) {
        us500.Add(40, [&] { collect(small); });
        us5000.Add(4, [&] { collect(large); });
        floor500.Add(40, [&] { lookups(small); });
        floor5000.Add(4, [&] { lookups(large); });
    }
    state.counters["lookup_floor_ratio"] = floor5000.Value() / std::max(floor500.Value(), 1e-9);
    state.counters["us_500"] = us500.Value();
    state.counters["us_5000"] = us5000.Value();
    state.counters["items_5000"] = static_cast<double>(found);
    state.counters["collect_ratio"] = us5000.Value() / std::max(us500.Value(), 1e-9);
    state.counters["collect_goal"] = 15;
}
BENCHMARK(BM_KdCollectInlineItemsScaling)->Unit(benchmark::kMillisecond);

// A document with `count` colour swatches besides the standard ones, all of other colours
// than the one asked for; the last one has that colour.
Database* SwatchDocument(Session& session, int count)
{
    Database* db = session.NewDocument(DocumentSetup()).db;
    db->SetUndoLimit(2);
    bool ok = true;
    for (int i = 0; ok && i < count - 1; ++i)
        ok = TextCmds::NewColorSwatch(db, L"S" + std::to_wstring(i), Color::RGB(0, (i % 250) / 255.0, (i / 250) / 255.0)) == kSuccess;
    ok = ok && TextCmds::NewColorSwatch(db, L"Brand orange", Color::RGB(1, 128 / 255.0, 0)) == kSuccess;
    return ok ? db : nullptr;
}

void BM_KdSwatchForHexScaling(benchmark::State& state)
{
    Session session;
    Database* small = SwatchDocument(session, 200);
    Database* large = SwatchDocument(session, 2000);
    if (!small || !large) {
        state.SkipWithError("could not make the swatches");
        return;
    }
    auto lookup = [](Database* db) {
        UID uid = TernGetSwatchForHex(UIDRef(db, db->GetRootUID()), L"#FF8000");
        benchmark::DoNotOptimize(uid);
    };
    MeanMicros us200, us2000;
    for (auto _ : state) {
        us200.Add(200, [&] { lookup(small); });
        us2000.Add(20, [&] { lookup(large); });
    }
    state.counters["us_200"] = us200.Value();
    state.counters["us_2000"] = us2000.Value();
    state.counters["lookup_ratio"] = us2000.Value() / std::max(us200.Value(), 1e-9);
    state.counters["lookup_goal"] = 15;
}
BENCHMARK(BM_KdSwatchForHexScaling)->Unit(benchmark::kMillisecond);

} // namespace kdhosthelpersbench
