// The story writer of the content XML exporter over stories of 100,000 characters (1,000
// data tags, 100 hyperlinks) and of a tenth of each, side by side in one run: chars_per_s
// of each size and char_ratio, the rate at the small size over the rate at the large one
// (near 1: the writer is linear in the text).
#include "content/COvLxXMLGenerator.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"

#include "app/Session.h"
#include "model/Hyperlinks.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>

namespace storymarkupbench {

using namespace host;

using Clock = std::chrono::steady_clock;

// `chunks` chunks of 100 characters (paragraphs every tenth chunk); each chunk's first 40
// characters carry a data tag, every tenth chunk a hyperlink source. Filled without undo.
struct MarkupStory {
    Session session;
    UIDRef ref;
    int32_t length = 0;
    explicit MarkupStory(int chunks)
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeTagUtils();
        Database* db = session.NewDocument(DocumentSetup{}).db;
        UID story = kInvalidUID;
        if (!db || TextCmds::NewStory(db, &story) != kSuccess)
            return;
        auto* utils = kdtest::SessionTagUtils(session);
        Story* s = db->Get<Story>(story);
        for (int k = 0; k < chunks; ++k) {
            std::u16string chunk(98, u'x');
            chunk += k % 10 == 9 ? u'\r' : u' ';
            chunk += u'y';
            const int32_t at = s->TextLength();
            s->InsertUnits(at, chunk);
            s->ApplyAttributes(at, 40,
                               {{tern::kOvLxDataTagTextAttrBoss, utils->CreateDataTagAttr(L"Tag", k + 1, 6, 7)}},
                               false);
        }
        UID url = kInvalidUID;
        if (Hyperlinks::NewDestination(db, {DestinationKind::kURL, L"u", L"http://x"}, &url) != kSuccess)
            return;
        for (int k = 0; k < chunks; k += 10)
            if (Hyperlinks::NewHyperlink(db, L"h", {HyperlinkSourceKind::kText, kInvalidUID, story, k * 100 + 50, 5},
                                         url) != kSuccess)
                return;
        db->ClearUndo();
        ref = UIDRef(db, story);
        length = s->TextLength();
    }
};

// Characters per second of one whole story written.
double CharsPerSecond(const MarkupStory& doc)
{
    COvLxXMLGenerator generator;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(generator.WriteStory(doc.ref, static_cast<int32_t>(doc.ref.uid)));
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return doc.length / std::max(s, 1e-9);
}

void BM_StoryMarkupWriter(benchmark::State& state)
{
    xercesc::XMLPlatformUtils::Initialize();
    MarkupStory small(100), large(1000);
    if (small.ref.IsNull() || large.ref.IsNull()) {
        state.SkipWithError("the stories could not be made");
        return;
    }
    double smallRate = 0, largeRate = 0;
    (void)CharsPerSecond(small); // warms the caches
    for (auto _ : state) {
        smallRate = CharsPerSecond(small);
        largeRate = CharsPerSecond(large);
    }
    state.counters["chars_per_s_10k"] = smallRate;
    state.counters["chars_per_s_100k"] = largeRate;
    state.counters["char_ratio"] = smallRate / std::max(largeRate, 1e-9);
    state.counters["char_ratio_goal"] = 1.5;
}

BENCHMARK(BM_StoryMarkupWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace storymarkupbench
