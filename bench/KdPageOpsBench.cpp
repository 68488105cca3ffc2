// Page operations of the server's page plan, measured side by side in one run.
// BM_KdPlaceAdsCreateVsMove: a plan of 40 adverts placed on a page without advert frames
// (each frame created, recorded and coloured) against the same page whose 40 frames are
// moved and resized to another plan; counters create_ms, move_ms and x_create_over_move.
// BM_KdReplaceTagsScaling: 50 replacement entries run over one replace-tags frame whose
// story holds 10 KB and 100 KB of text (the entries swap back and forth between runs);
// counters kb10_ms, kb100_ms and x_100k_over_10k (near 10: each entry is one pass over
// the story).
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "SCCatalogue.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace kdpageopsbench {

using namespace host;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct PageFixture {
    std::unique_ptr<Session> session = std::make_unique<Session>();
    Database* db = nullptr;
    LxPage page;

    PageFixture()
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        db = session->NewDocument(DocumentSetup()).db;
        page = LxPage(UIDRef(db, GetDocument(db)->Pages()[0]));
    }
};

// 40 adverts of one module each on an 8 x 10 grid; `shift` moves every advert one row.
SDApplyDocPage AdvertPlan(int shift)
{
    SDApplyDocPage plan;
    plan.SetInt(7, 10);
    plan.SetInt(8, 8);
    plan.SetInt(9, 3175);
    plan.SetInt(10, 3175);
    for (int i = 0; i < 40; ++i) {
        SDDocPageAd ad;
        ad.SetInt(0, 1000 + i);
        ad.SetInt(1, i % 8);
        ad.SetInt(2, (i / 8 + shift) % 10);
        ad.SetInt(3, 1);
        ad.SetInt(4, 1);
        ad.SetString(5, L"advert");
        plan.AddRecordToField(4, ad);
    }
    return plan;
}

void BM_KdPlaceAdsCreateVsMove(benchmark::State& state)
{
    PageFixture f;
    const SDApplyDocPage first = AdvertPlan(0), second = AdvertPlan(1);
    double create = 0, move = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.page.PlaceAds(first);
        const auto t1 = Clock::now();
        f.page.PlaceAds(second);
        const auto t2 = Clock::now();
        create += Ms(t0, t1);
        move += Ms(t1, t2);
        state.PauseTiming();
        std::map<int32_t, LxPageItem> frames;
        f.page.CollectAdItems(frames);
        UIDList all(f.db);
        for (const auto& entry : frames) all.push_back(entry.second.GetUIDRef().uid);
        if (frames.size() != 40 || LayoutCmds::DeleteItems(all) != kSuccess) {
            state.SkipWithError("advert frames not placed");
            return;
        }
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["create_ms"] = create / n;
    state.counters["move_ms"] = move / n;
    state.counters["x_create_over_move"] = move > 0 ? create / move : 0;
}
BENCHMARK(BM_KdPlaceAdsCreateVsMove)->Unit(benchmark::kMillisecond);

// A replace-tags frame whose story holds about `bytes` characters with placeholders.
struct TagStory {
    PageFixture f;
    bool ok = false;

    explicit TagStory(int bytes)
    {
        UID frame = kInvalidUID, story = kInvalidUID;
        const PMPoint o = f.page.GetMarginOrigin();
        if (LayoutCmds::NewPageItem(f.page.GetSpreadRef(), kTextFrameBoss, {o.x, o.y, o.x + 300, o.y + 300},
                                    ItemShape::kRectangle, &frame) != kSuccess ||
            TextCmds::NewStory(f.db, &story) != kSuccess || TextCmds::ThreadFrame(UIDRef(f.db, story), frame) != kSuccess)
            return;
        std::wstring text;
        for (int i = 0; static_cast<int>(text.size()) < bytes; ++i)
            text += L"Lorem ipsum dolor sit amet, <X" + std::to_wstring(i % 50) + L"> consectetur.\r";
        ok = TextCmds::InsertText(UIDRef(f.db, story), 0, text) == kSuccess;
        LxPageItem(UIDRef(f.db, frame)).SetReplaceTags(true);
    }
};

SDApplyDocPage TagPlan(const std::wstring& from, const std::wstring& to)
{
    SDApplyDocPage plan;
    for (int i = 0; i < 50; ++i) {
        SDReplaceTag tag;
        tag.SetString(0, L"<" + from + std::to_wstring(i) + L">");
        tag.SetString(1, L"<" + to + std::to_wstring(i) + L">");
        plan.AddRecordToField(3, tag);
    }
    return plan;
}

void BM_KdReplaceTagsScaling(benchmark::State& state)
{
    TagStory small(10 * 1024), large(100 * 1024);
    if (!small.ok || !large.ok) {
        state.SkipWithError("stories not built");
        return;
    }
    const SDApplyDocPage forth = TagPlan(L"X", L"Y"), back = TagPlan(L"Y", L"X");
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        small.f.page.ReplaceTags(forth);
        small.f.page.ReplaceTags(back);
        const auto t1 = Clock::now();
        large.f.page.ReplaceTags(forth);
        large.f.page.ReplaceTags(back);
        const auto t2 = Clock::now();
        smallMs += Ms(t0, t1);
        largeMs += Ms(t1, t2);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["kb10_ms"] = smallMs / n;
    state.counters["kb100_ms"] = largeMs / n;
    state.counters["x_100k_over_10k"] = smallMs > 0 ? largeMs / smallMs : 0;
    state.counters["x_100k_over_10k_goal"] = 15; // linear in the text
}
BENCHMARK(BM_KdReplaceTagsScaling)->Unit(benchmark::kMillisecond);

} // namespace kdpageopsbench
