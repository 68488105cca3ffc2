// TernCore's document data: the document record with 10,000 EI entries written and read
// through its class against a plain copy of the same byte count (x_plain_copy), and
// FindTagRange at every index of a 100,000-character story with 2,000 tags against a
// 10,000-character story of the same tag density (per_call_ratio: the cost per call at
// 100,000 over the cost at 10,000, which must stay near 1).
#include "BenchClock.h"
#include "FakeTagUtils.h"
#include "document/OvKdDocData.h"
#include "TernTagUtils.h"

#include "app/Session.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace coredocdatabench {

using namespace host;

using Clock = std::chrono::steady_clock;
using benchclock::Seconds;

void BM_CoreDocDataWriteRead(benchmark::State& state)
{
    Session session;
    UIDRef doc = session.NewDocument(DocumentSetup{});
    OvKdDocData filled(doc);
    for (int32_t ei = 1; ei <= 10000; ++ei) {
        OvDocEiInfo info(ei);
        info.SetPageId(ei % 50);
        info.SetStatus(120);
        info.SetName(L"Lead " + std::to_wstring(ei));
        filled.StoreEi(info);
    }
    std::vector<uint8_t> copy;
    double record = 0, plain = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        OvMemSerializer out(nullptr, 0, true);
        bool ok = filled.Write(out);
        bytes = out.GetPosition();
        OvMemSerializer in(out.GetData(), bytes, false);
        OvKdDocData loaded(doc);
        ok = loaded.Read(in) && ok;
        benchmark::DoNotOptimize(ok);
        auto t1 = Clock::now();
        // The same bytes copied twice (out and back).
        copy.resize(bytes);
        std::memcpy(copy.data(), out.GetData(), bytes);
        std::vector<uint8_t> back(copy);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        record += Seconds(t0, t1);
        plain += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    filled.Discard(); // nothing to write back
    state.counters["record_bytes"] = static_cast<double>(bytes);
    state.counters["x_plain_copy"] = plain > 0 ? record / plain : 0;
}
BENCHMARK(BM_CoreDocDataWriteRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// A story of `length` characters with a data tag over the first 30 of every 50.
struct TaggedText {
    Session session;
    UIDRef ref;
    explicit TaggedText(int32_t length)
    {
        kdtest::RegisterFakeTagUtils(); // the attribute classes
        Database* db = session.NewDocument(DocumentSetup{}).db;
        UID story = kInvalidUID;
        if (!db || TextCmds::NewStory(db, &story) != kSuccess)
            return;
        Story* s = db->Get<Story>(story);
        s->InsertUnits(0, std::u16string(static_cast<size_t>(length), u'x'));
        TernTagUtils utils(nullptr);
        for (int32_t at = 0, k = 1; at + 30 <= length; at += 50, ++k)
            s->ApplyAttributes(at, 30, {{tern::kOvLxDataTagTextAttrBoss, utils.CreateDataTagAttr(L"Tag", k, 6, 7)}},
                               false);
        db->ClearUndo();
        ref = UIDRef(db, story);
    }
};

// Nanoseconds per FindTagRange call over every index of the story.
double FindEveryIndex(const TaggedText& text, int32_t length, TernTagUtils& utils)
{
    auto t0 = Clock::now();
    int found = 0;
    RangeData range;
    for (int32_t i = 0; i < length; ++i)
        if (utils.FindTagRange(text.ref, i, &range))
            ++found;
    benchmark::DoNotOptimize(found);
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / length;
}

void BM_CoreFindTagRange(benchmark::State& state)
{
    TaggedText small(10000), large(100000);
    if (small.ref.IsNull() || large.ref.IsNull()) {
        state.SkipWithError("no story");
        return;
    }
    TernTagUtils utils(nullptr);
    double smallNs = 0, largeNs = 0;
    for (auto _ : state) {
        smallNs += FindEveryIndex(small, 10000, utils);
        double ns = FindEveryIndex(large, 100000, utils);
        largeNs += ns;
        state.SetIterationTime(ns * 100000 / 1e9);
    }
    state.counters["ns_per_call_10k"] = smallNs / state.iterations();
    state.counters["ns_per_call_100k"] = largeNs / state.iterations();
    state.counters["per_call_ratio"] = smallNs > 0 ? largeNs / smallNs : 0;
    state.counters["per_call_ratio_goal"] = 1.5;
}
BENCHMARK(BM_CoreFindTagRange)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace coredocdatabench
