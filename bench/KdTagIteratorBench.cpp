// Walking the data tags of a story with COvLxTagIterator (over the test tag utilities), in
// stories of 100 KB and 1 MB with a tag every 100 characters. BM_KdTagIterator measures
// both sizes in one run: tag_ratio is the cost per character at 1 MB over the cost at
// 100 KB, next to the tag_goal it must stay under (the walk is linear in the text).
#include "content/COvLxTagIterator.h"
#include "FakeTagUtils.h"

#include "app/Session.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace kdtagiteratorbench {

using namespace host;

using Clock = std::chrono::steady_clock;

// A story of `chunks` chunks of 100 characters; each chunk's first 40 characters carry a
// data tag of their own. Filled without undo recording.
struct TaggedStory {
    Session session;
    UIDRef ref;
    int32_t length = 0;
    explicit TaggedStory(int chunks)
    {
        kdtest::RegisterFakeTagUtils();
        Database* db = session.NewDocument(DocumentSetup{}).db;
        UID story = kInvalidUID;
        if (!db || TextCmds::NewStory(db, &story) != kSuccess)
            return;
        auto* utils = kdtest::SessionTagUtils(session);
        Story* s = db->Get<Story>(story);
        std::u16string chunk(99, u'x');
        chunk += u' ';
        for (int k = 0; k < chunks; ++k) {
            int32_t at = s->TextLength();
            s->InsertUnits(at, chunk);
            s->ApplyAttributes(at, 40,
                               {{tern::kOvLxDataTagTextAttrBoss, utils->CreateDataTagAttr(L"Tag", k + 1, 6, 7)}},
                               false);
        }
        db->ClearUndo();
        ref = UIDRef(db, story);
        length = s->Length();
    }
};

// Nanoseconds per character of one whole walk; the tags found go to *tags.
double WalkNsPerChar(const TaggedStory& doc, int* tags)
{
    auto t0 = Clock::now();
    COvLxTagIterator it(TextRange(doc.ref, 0, doc.length));
    int found = 0;
    while (it.Next())
        ++found;
    benchmark::DoNotOptimize(found);
    *tags = found;
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / std::max(doc.length, 1);
}

void BM_KdTagIterator(benchmark::State& state)
{
    TaggedStory small(1000), large(10000);
    if (small.ref.IsNull() || large.ref.IsNull()) {
        state.SkipWithError("the stories could not be made");
        return;
    }
    int smallTags = 0, largeTags = 0;
    double smallNs = 0, largeNs = 0;
    (void)WalkNsPerChar(small, &smallTags); // warms the caches
    for (auto _ : state) {
        smallNs = WalkNsPerChar(small, &smallTags);
        largeNs = WalkNsPerChar(large, &largeTags);
    }
    state.counters["ns_per_char_100KB"] = smallNs;
    state.counters["ns_per_char_1MB"] = largeNs;
    state.counters["tags_100KB"] = smallTags;
    state.counters["tags_1MB"] = largeTags;
    state.counters["tag_ratio"] = largeNs / std::max(smallNs, 1e-9);
    state.counters["tag_goal"] = 1.5;
}

BENCHMARK(BM_KdTagIterator)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace kdtagiteratorbench
