// Document-wide item operations at two sizes, side by side in one run: the EI table against
// the layout, the EI lock states and the document id over documents of 2,000 and 20,000
// boxes (ratios near 10: linear); the EI layout of an EI of 50 and of 500 boxes in a
// document of 5,000; and the preview writer per item (10 and 100 previews: per-item cost
// ratio near 1). Each *_ratio counter is the cost at the larger size over the smaller.
#include "BenchClock.h"
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace kddocumentitemsbench {

using namespace host;

constexpr int kPages = 20;
constexpr int kEis = 50;

// A document of `pages` pages with `boxes` rectangles spread over them; box i belongs to EI
// 1 + i % eis, except the boxes with i % 10 == 9, which have no EI. The pages carry records (page ids
// 101..., extra EI 0) and the EI table has every EI, content checked out for the odd ones.
UIDRef BoxDocument(Session& session, int boxes, int eis = kEis, int pages = kPages)
{
    DocumentSetup setup;
    setup.pages = pages;
    Database* db = session.NewDocument(setup).db;
    db->SetUndoLimit(2);
    const std::vector<UID> pageList = GetDocument(db)->Pages();
    for (size_t p = 0; p < pageList.size(); ++p)
        OvKdPageData(UIDRef(db, pageList[p])).SetPageId(static_cast<int32_t>(101 + p));
    UIDRef doc(db, db->GetRootUID());
    LxDocument d(doc);
    for (int ei = 1; ei <= eis; ++ei)
        d.SetEiInfo(ei, ei, 0, ei % 2 == 1, false);
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    bool ok = true;
    for (int i = 0; ok && i < boxes; ++i) {
        Page* page = db->Get<Page>(pageList[static_cast<size_t>(i) % pageList.size()]);
        const double x = (i % 40) * 10.0, y = ((i / 40) % 60) * 10.0;
        UID uid = kInvalidUID;
        ok = LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), kSplineItemBoss,
                                     page->InnerToParent().Transform(PMRect{x, y, x + 8, y + 8}), ItemShape::kRectangle,
                                     &uid) == kSuccess;
        if (ok && i % 10 != 9)
            LxPageItem(UIDRef(db, uid)).SetEiId(1 + i % eis);
    }
    ok = CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
    return ok ? doc : UIDRef::gNull;
}

using benchclock::MeanMicros;

void Register()
{
    kdtest::RegisterFakeModelUtils();
    kdtest::RegisterFakeByteBlocks();
}

// One operation over both documents; `op` gets the document and the repetition number.
template <class Op>
void Scaling(benchmark::State& state, const char* name, Op&& op)
{
    Register();
    Session session;
    const UIDRef small = BoxDocument(session, 2000), large = BoxDocument(session, 20000);
    if (small.IsNull() || large.IsNull()) {
        state.SkipWithError("could not build the documents");
        return;
    }
    MeanMicros us2000, us20000;
    int rep = 0;
    for (auto _ : state) {
        us2000.Add(4, [&] { op(small, rep++); });
        us20000.Add(1, [&] { op(large, rep++); });
    }
    state.counters["us_2000"] = us2000.Value();
    state.counters["us_20000"] = us20000.Value();
    state.counters[std::string(name) + "_ratio"] = us20000.Value() / std::max(us2000.Value(), 1e-9);
    state.counters[std::string(name) + "_goal"] = 15;
}

void BM_KdUpdateEiTableFromLayoutScaling(benchmark::State& state)
{
    Scaling(state, "update", [](const UIDRef& doc, int) { LxDocument(doc).UpdateEiTableFromLayout(); });
}
BENCHMARK(BM_KdUpdateEiTableFromLayoutScaling)->Unit(benchmark::kMillisecond);

void BM_KdApplyEiLockStatesScaling(benchmark::State& state)
{
    // Every call flips the layout check-out of all EIs, so every box with EI changes.
    Scaling(state, "locks", [](const UIDRef& doc, int rep) {
        LxDocument d(doc);
        for (int ei = 1; ei <= kEis; ++ei)
            d.SetEiLayoutFlags(ei, false, rep % 2 == 0);
        d.ApplyEiLockStates();
    });
}
BENCHMARK(BM_KdApplyEiLockStatesScaling)->Unit(benchmark::kMillisecond);

void BM_KdSetItemsDocumentIdScaling(benchmark::State& state)
{
    Scaling(state, "document_id", [](const UIDRef& doc, int rep) {
        LxDocument d(doc);
        (void)d.SetDocumentId(1000 + rep); // a new id each call, so every record is written
        d.SetItemsDocumentId();
    });
}
BENCHMARK(BM_KdSetItemsDocumentIdScaling)->Unit(benchmark::kMillisecond);

void BM_KdGetEiLayout(benchmark::State& state)
{
    Register();
    Session session;
    // 5,000 boxes each: EI 1 has every 100th box (50) in one, every 10th (500) in the other.
    const UIDRef fifty = BoxDocument(session, 5000, 100), fiveHundred = BoxDocument(session, 5000, 10);
    if (fifty.IsNull() || fiveHundred.IsNull()) {
        state.SkipWithError("could not build the documents");
        return;
    }
    auto boxesOf = [](const UIDRef& doc) {
        std::vector<LxPageItem> items;
        LxDocument(doc).GetPageItemsOfEis({1}, items, false, false);
        return items.size();
    };
    size_t records = 0;
    auto layout = [&](const UIDRef& doc) {
        std::vector<LxEiLayout> out;
        benchmark::DoNotOptimize(LxDocument(doc).GetEiLayout(1, out));
        records = out.size();
    };
    MeanMicros us50, us500;
    for (auto _ : state) {
        us50.Add(4, [&] { layout(fifty); });
        us500.Add(1, [&] { layout(fiveHundred); });
    }
    state.counters["boxes_small"] = static_cast<double>(boxesOf(fifty));
    state.counters["boxes_large"] = static_cast<double>(boxesOf(fiveHundred));
    state.counters["pages"] = static_cast<double>(records);
    state.counters["us_small"] = us50.Value();
    state.counters["us_large"] = us500.Value();
    state.counters["layout_ratio"] = us500.Value() / std::max(us50.Value(), 1e-9);
    state.counters["layout_goal"] = 15; // linear in the EI's boxes
}
BENCHMARK(BM_KdGetEiLayout)->Unit(benchmark::kMillisecond);

void BM_KdWritePreviewsPerItem(benchmark::State& state)
{
    Register();
    Session session;
    const UIDRef few = BoxDocument(session, 10, 5, 1), many = BoxDocument(session, 100, 5, 1);
    if (few.IsNull() || many.IsNull()) {
        state.SkipWithError("could not build the documents");
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tern_bench_previews";
    std::filesystem::create_directories(folder);
    for (const UIDRef& doc : {few, many}) {
        std::vector<LxPageItem> items;
        LxDocument(doc).GetPageItems(items, true, false, true, true);
        int n = 0;
        for (LxPageItem& item : items) {
            item.SetHasPreview(true);
            item.SetPreviewName(L"p" + std::to_wstring(n++) + L".png");
        }
    }
    bool ok = true;
    auto write = [&](const UIDRef& doc, int items) {
        LxDocument d(doc);
        d.MarkPreviewsPending();
        auto t0 = std::chrono::steady_clock::now();
        ok = d.WritePreviews(folder.wstring(), 1, 72, 200) && ok;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / items;
    };
    double perItem10 = 0, perItem100 = 0;
    for (auto _ : state) {
        perItem10 = write(few, 10);
        perItem100 = write(many, 100);
    }
    std::filesystem::remove_all(folder);
    if (!ok) {
        state.SkipWithError("a preview was not written");
        return;
    }
    state.counters["us_per_item_10"] = perItem10;
    state.counters["us_per_item_100"] = perItem100;
    state.counters["per_item_ratio"] = perItem100 / std::max(perItem10, 1e-9);
    state.counters["per_item_goal"] = 1.5;
}
BENCHMARK(BM_KdWritePreviewsPerItem)->Unit(benchmark::kMillisecond);

} // namespace kddocumentitemsbench
