// Typing a large story through the text commands (with alternating attributes), then
// composing it into 500 threaded frames. The argument is the number of edits of
// 100 characters each: 1,000 edits give 100 KB of text, 10,000 give 1 MB.
#include "app/Session.h"
#include "model/Compose.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace host;

namespace {
constexpr int kFrames = 500;
constexpr ClassID kBenchAttr{0xBE01};

std::wstring Chunk(int k)
{
    std::wstring s;
    while (s.size() < 100) s += L"word" + std::to_wstring(k % 97) + L" ";
    s.resize(99);
    return s + (k % 20 == 19 ? L"\r" : L" ");
}

void BM_TypeAndCompose(benchmark::State& state)
{
    const int edits = static_cast<int>(state.range(0));
    double editSeconds = 0, composeSeconds = 0;
    size_t lines = 0;
    bool overset = false;
    FontManager::Get().Faces(); // the font scan is not part of the composition
    for (auto _ : state) {
        Session session;
        DocumentSetup setup;
        setup.pages = 1;
        Database* db = session.NewDocument(setup).db;
        db->SetUndoLimit(20);
        UID story = kInvalidUID;
        TextCmds::NewStory(db, &story);
        UIDRef ref(db, story);
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < edits; ++k) {
            // Each edit types a chunk at the end and formats it: one undo step.
            CommandSequence* seq = CmdUtils::BeginCommandSequence();
            int32_t at = db->Get<Story>(story)->TextLength();
            TextCmds::InsertText(ref, at, Chunk(k));
            TextCmds::ApplyAttributes(ref, at, 100, {{kBenchAttr, int32_t(k % 2)}});
            CmdUtils::EndCommandSequence(seq);
        }
        auto t1 = std::chrono::steady_clock::now();
        UID spread = GetDocument(db)->Spreads().front();
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        for (int f = 0; f < kFrames; ++f) {
            UID frame = kInvalidUID;
            LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {0, 0, 400, 700}, ItemShape::kRectangle, &frame);
            TextCmds::ThreadFrame(ref, frame);
        }
        CmdUtils::EndCommandSequence(seq);
        auto t2 = std::chrono::steady_clock::now();
        lines = Composer::Compose(db, story).lines.size();
        overset = Composer::IsOverset(db, story);
        auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lines);
        editSeconds += std::chrono::duration<double>(t1 - t0).count();
        composeSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    double runs = static_cast<double>(state.iterations());
    state.counters["us_per_edit"] = editSeconds / runs / edits * 1e6;
    state.counters["us_per_line"] = composeSeconds / runs / static_cast<double>(std::max<size_t>(lines, 1)) * 1e6;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["KB"] = edits * 100.0 / 1000.0;
    state.counters["overset"] = overset ? 1 : 0;
}
} // namespace

BENCHMARK(BM_TypeAndCompose)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
