// Merging a server version's layout into a document of 200 and of 2,000 text boxes (ten
// pages, ten EIs: two content checked out, two layout checked out, six not checked out),
// side by side in one run. merge_ratio is the cost at 2,000 over 200 (near 10: linear); its
// goal is on merge_vs_reference, the ratio over reference_ratio's (below).
// The documents are built afresh for every merge, outside the timing. Each repetition
// merges each size kMergeSamples times, the sizes taking turns, and reports each size's
// median: one merge a size was a single sample of a shared machine. Beside it, in the same
// run: the page faults of each merge, and a reference that touches the merge's working set
// once (reference_ratio: every item of both documents and its story written into one reused
// buffer, page by page, after the merge; at 2,000 over 200, medians as well).
#include "BenchClock.h"
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"

#include "app/Session.h"
#include "core/Database.h"
#include "core/HostStream.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

namespace kdmergebench {

using namespace host;

constexpr int32_t kMergePages = 10;
constexpr int32_t kMergeEis = 10;
constexpr int kMergeSamples = 5; // merges of each size a repetition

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

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Microseconds of one pass that writes the state of every item and of its story into one
// reused buffer, page by page as the merge takes them: each object's memory read once, in
// the merge's order, nothing allocated per object. The order is gathered outside the timing.
double TouchMicros(std::initializer_list<Database*> dbs)
{
    std::vector<std::pair<Database*, UID>> objects;
    for (Database* db : dbs)
        for (UID page : GetDocument(db)->Pages())
            for (UID item : LayoutOps::ItemsOnPage(db, page)) {
                objects.emplace_back(db, item);
                if (const UID story = TextModel::StoryOfFrame(db, item))
                    objects.emplace_back(db, story);
            }
    HostStream out;
    size_t bytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& [db, uid] : objects)
        if (HostObject* obj = db->Instantiate(uid)) {
            out = HostStream(out.TakeBuffer());
            obj->WriteState(out, HostObject::StateKind::kUndo);
            bytes += out.Buffer().size();
        }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(bytes);
    return us;
}

struct MergeFigures {
    double us = 0;         // the merge
    double touchUs = 0;    // the reference pass after it
    long faults = 0;       // minor page faults during the merge
};

// One merge of `boxes` boxes, and the reference pass over the same documents after it.
MergeFigures MergeMicros(int32_t boxes, bool& ok)
{
    Session session;
    const UIDRef local = MergeBenchDocument(session, boxes, 0, true);
    const UIDRef source = MergeBenchDocument(session, boxes, 500, false);
    if (local.IsNull() || source.IsNull()) {
        ok = false;
        return {};
    }
    LxDocument d(local), s(source);
    std::set<int32_t> inUse;
    d.GetCheckedOutEiIds(inUse);
    d.GetLayoutCheckedOutEiIds(inUse);
    MergeFigures figures;
    const long faults = MinorFaults();
    const auto t0 = std::chrono::steady_clock::now();
    ok = d.MergeLayoutFrom(inUse, s, 1) && ok;
    figures.us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    figures.faults = MinorFaults() - faults;
    figures.touchUs = TouchMicros({local.db, source.db});
    return figures;
}

// Each figure's median over the samples, taken apart (a field's median, not one sample's).
MergeFigures Median(std::vector<MergeFigures> samples)
{
    auto median = [&samples](auto field) {
        std::vector<double> values;
        for (const MergeFigures& f : samples)
            values.push_back(static_cast<double>(f.*field));
        return benchclock::Median(std::move(values));
    };
    MergeFigures m;
    m.us = median(&MergeFigures::us);
    m.touchUs = median(&MergeFigures::touchUs);
    m.faults = static_cast<long>(median(&MergeFigures::faults));
    return m;
}

void BM_KdMergeLayoutScaling(benchmark::State& state)
{
    kdtest::RegisterFakeModelUtils();
    kdtest::RegisterFakeByteBlocks();
    kdtest::RegisterFakeAutotagDoc();
    kdtest::RegisterFakeTagUtils();
    std::vector<MergeFigures> smalls, larges;
    bool ok = true;
    for (auto _ : state) {
        smalls.clear();
        larges.clear();
        for (int k = 0; k < kMergeSamples; ++k) {
            smalls.push_back(MergeMicros(200, ok));
            larges.push_back(MergeMicros(2000, ok));
        }
    }
    if (!ok) {
        state.SkipWithError("a merge failed");
        return;
    }
    const MergeFigures small = Median(smalls), large = Median(larges);
    state.counters["us_200"] = small.us;
    state.counters["us_2000"] = large.us;
    state.counters["faults_200"] = static_cast<double>(small.faults);
    state.counters["faults_2000"] = static_cast<double>(large.faults);
    const double mergeRatio = large.us / std::max(small.us, 1e-9);
    const double referenceRatio = large.touchUs / std::max(small.touchUs, 1e-9);
    state.counters["merge_ratio"] = mergeRatio;
    state.counters["reference_ratio"] = referenceRatio;
    // The goal: the merge grows no more than one read of its objects does. Linear (10)
    // is out of reach where 2,000 boxes leave the caches that 200 fit in; the reference
    // shows what that costs on the machine at hand.
    state.counters["merge_vs_reference"] = mergeRatio / std::max(referenceRatio, 1e-9);
    state.counters["merge_vs_reference_goal"] = 1;
}
BENCHMARK(BM_KdMergeLayoutScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace kdmergebench
