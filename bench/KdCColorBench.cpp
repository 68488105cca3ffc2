// Applying "CCOLOR" values whose UID names no swatch of the target document, so that each
// apply looks the colour up among the document's swatches. BM_KdCColorApplyMissingByUID/<n>
// applies against n extra swatches; BM_KdCColorSwatchScaling measures side by side in one
// run the cost per apply with 500 swatches over 5 (about 1: the colour index is built once
// and kept until the swatch list changes).
#include "BenchClock.h"
#include "attributes/OvTextStyle.h"

#include "app/Session.h"
#include "model/Swatch.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace kdccolorbench {

using namespace host;

constexpr int kAppliesPerRound = 1000;

struct SwatchDocument {
    std::unique_ptr<Session> session;
    TextWorkspace* ws = nullptr;
};

// A document with `swatches` grey swatches and, last, the red one the values ask for.
SwatchDocument& DocumentWith(int swatches)
{
    static std::map<int, SwatchDocument> documents;
    SwatchDocument& d = documents[swatches];
    if (d.session) return d;
    d.session = std::make_unique<Session>();
    Database* db = d.session->NewDocument(DocumentSetup{}).db;
    d.ws = TextModel::GetWorkspace(db);
    for (int i = 0; i < swatches; ++i) {
        const double grey = (i % 250) / 255.0 + 0.001 * (i / 250);
        if (TextCmds::NewColorSwatch(db, L"Grey " + std::to_wstring(i), Color::RGB(grey, grey, grey)) != kSuccess)
            break;
    }
    if (TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0)) != kSuccess) d.ws = nullptr;
    return d;
}

// Applies kAppliesPerRound values of a UID no swatch has; the number of colours found.
int64_t ApplyRound(TextWorkspace* ws)
{
    int64_t found = 0;
    OvTextStyle reader(ws);
    for (int i = 0; i < kAppliesPerRound; ++i) {
        reader.ResetAll();
        reader.SetValue(L"CCOLOR", L"#FF0000:999999:50");
        auto list = std::make_shared<AttributeBossList>();
        reader.ApplyCharacter(list);
        found += list->QueryByClassID(kTextAttrColorBoss) != nullptr;
    }
    return found;
}

using benchclock::Seconds;

void BM_KdCColorApplyMissingByUID(benchmark::State& state)
{
    SwatchDocument& d = DocumentWith(static_cast<int>(state.range(0)));
    if (!d.ws) {
        state.SkipWithError("no document");
        return;
    }
    int64_t found = 0;
    for (auto _ : state) found += ApplyRound(d.ws);
    state.counters["applies_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kAppliesPerRound, benchmark::Counter::kIsRate);
    state.counters["found_share"] = static_cast<double>(found) / std::max<double>(1, state.iterations() * kAppliesPerRound);
}
BENCHMARK(BM_KdCColorApplyMissingByUID)->Arg(5)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_KdCColorSwatchScaling(benchmark::State& state)
{
    SwatchDocument& few = DocumentWith(5);
    SwatchDocument& many = DocumentWith(500);
    if (!few.ws || !many.ws) {
        state.SkipWithError("no document");
        return;
    }
    double fewSeconds = 0, manySeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ApplyRound(few.ws));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ApplyRound(many.ws));
        auto t2 = std::chrono::steady_clock::now();
        fewSeconds += Seconds(t0, t1);
        manySeconds += Seconds(t1, t2);
    }
    state.counters["apply_500_over_5"] = manySeconds / std::max(fewSeconds, 1e-12);
    state.counters["apply_500_over_5_goal"] = 1.5;
}
BENCHMARK(BM_KdCColorSwatchScaling)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace kdccolorbench
