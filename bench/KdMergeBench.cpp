// Merging a server version's layout into a document of 200 and of 2,000 text boxes (ten
// pages, ten EIs: two content checked out, two layout checked out, six not checked out),
// side by side in one run. merge_ratio is the cost at 2,000 over 200 (near 10: linear).
// The documents are built afresh for every merge, outside the timing.
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace kdmergebench {

using namespace host;

constexpr int32_t kMergePages = 10;
constexpr int32_t kMergeEis = 10;

// A document of `boxes` text frames spread over the pages, each with "text" + its number.
UIDRef MergeBenchDocument(Session& session, int32_t boxes, double x, bool local)
{
    DocumentSetup setup;
    setup.pages = kMergePages;
    setup.pageWidth = 2000;
    setup.pageHeight = 2000;
    const UIDRef ref = session.NewDocument(setup);
    Database* db = ref.db;
    const std::vector<UID> pages = GetDocument(db)->Pages();
    for (int32_t i = 0; i < kMergePages; ++i)
        OvKdPageData(UIDRef(db, pages[i])).SetPageId(100 + i);
    for (int32_t i = 0; i < boxes; ++i) {
        const Page* page = db->Get<Page>(pages[i % kMergePages]);
        const double top = 10.0 * (i / kMergePages % 190);
        UID frame = kInvalidUID, story = kInvalidUID;
        if (LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), kTextFrameBoss,
                                    page->InnerToParent().Transform(PMRect{x, top, x + 50, top + 8}),
                                    ItemShape::kRectangle, &frame) != kSuccess ||
            TextCmds::NewStory(db, &story, frame) != kSuccess ||
            TextCmds::InsertText(UIDRef(db, story), 0, L"text " + std::to_wstring(i)) != kSuccess)
            return {};
        LxPageItem item(UIDRef(db, frame));
        item.SetEiId(i % kMergeEis + 1);
        item.SetBoxId(i + 1);
    }
    if (local) {
        LxDocument d(ref);
        for (int32_t ei = 1; ei <= kMergeEis; ++ei)
            d.SetEiInfo(ei, ei, 100, ei <= 2, ei == 3 || ei == 4);
    }
    return ref;
}

// Microseconds of one merge of `boxes` boxes.
double MergeMicros(int32_t boxes, bool& ok)
{
    Session session;
    const UIDRef local = MergeBenchDocument(session, boxes, 0, true);
    const UIDRef source = MergeBenchDocument(session, boxes, 500, false);
    if (local.IsNull() || source.IsNull()) {
        ok = false;
        return 0;
    }
    LxDocument d(local), s(source);
    std::set<int32_t> inUse;
    d.GetCheckedOutEiIds(inUse);
    d.GetLayoutCheckedOutEiIds(inUse);
    const auto t0 = std::chrono::steady_clock::now();
    ok = d.MergeLayoutFrom(inUse, s, 1) && ok;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_KdMergeLayoutScaling(benchmark::State& state)
{
    kdtest::RegisterFakeModelUtils();
    kdtest::RegisterFakeByteBlocks();
    kdtest::RegisterFakeAutotagDoc();
    kdtest::RegisterFakeTagUtils();
    double us200 = 0, us2000 = 0;
    bool ok = true;
    for (auto _ : state) {
        us200 = MergeMicros(200, ok);
        us2000 = MergeMicros(2000, ok);
    }
    if (!ok) {
        state.SkipWithError("a merge failed");
        return;
    }
    state.counters["us_200"] = us200;
    state.counters["us_2000"] = us2000;
    state.counters["merge_ratio"] = us2000 / std::max(us200, 1e-9);
    state.counters["merge_goal"] = 10;
}
BENCHMARK(BM_KdMergeLayoutScaling)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace kdmergebench
