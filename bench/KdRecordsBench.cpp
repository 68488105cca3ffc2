// The item record through its class (load and read one field; load, change one field
// and store) against a raw read of the same block from the item's black box.
#include "BenchClock.h"
#include "document/OvKdItemData.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace kdrecordsbench {

using namespace host;

using Clock = std::chrono::steady_clock;
constexpr int32_t kItemKey = 0xC1A01;

using benchclock::Seconds;

// A document with one rectangle whose item record has every text field set.
struct ItemRecordFixture {
    Session session;
    UIDRef doc;
    UID item = kInvalidUID;

    ItemRecordFixture()
    {
        doc = session.NewDocument(DocumentSetup());
        Document* d = GetDocument(doc.db);
        if (LayoutCmds::NewPageItem(UIDRef(doc.db, d->Spreads()[0]), kSplineItemBoss, {10, 10, 100, 100},
                                    ItemShape::kRectangle, &item) != kSuccess)
            return;
        OvKdItemData r(Item());
        r.SetType(1), r.SetItemId(42), r.SetEiId(17), r.SetTagName(L"Headline"), r.SetPreviewName(L"preview.jpg");
        r.SetTagRegistration(L"registration"), r.SetDocumentId(31);
    }
    UIDRef Item() const { return UIDRef(doc.db, item); }
};

// Raw read of the block, as a caller without the record class would do it.
int32_t RawRead(ModelObject* obj, std::vector<uint8_t>& buffer)
{
    buffer.resize(static_cast<size_t>(obj->BlackBoxLength(kItemKey)));
    return obj->ReadBlackBox(kItemKey, buffer.data(), static_cast<int32_t>(buffer.size()));
}

void RunItemRecord(benchmark::State& state, bool set)
{
    ItemRecordFixture f;
    if (f.item == kInvalidUID) {
        state.SkipWithError("no page item");
        return;
    }
    ModelObject* obj = f.doc.db->Get<ModelObject>(f.item);
    std::vector<uint8_t> buffer;
    double record = 0, raw = 0;
    int32_t value = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            OvKdItemData r(f.Item());
            if (set)
                r.SetEiId(++value); // changed every time: stored when `r` goes
            benchmark::DoNotOptimize(r.GetEiId());
        }
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(RawRead(obj, buffer));
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        record += Seconds(t0, t1);
        raw += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["block_bytes"] = static_cast<double>(buffer.size());
    state.counters["x_raw_read"] = record / raw;
}

void BM_KdItemRecordGetter(benchmark::State& state) { RunItemRecord(state, false); }
void BM_KdItemRecordSetter(benchmark::State& state) { RunItemRecord(state, true); }
BENCHMARK(BM_KdItemRecordGetter)->UseManualTime();
BENCHMARK(BM_KdItemRecordSetter)->UseManualTime();

} // namespace kdrecordsbench
