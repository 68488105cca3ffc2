// Typing a large story through the text commands (with alternating attributes), then
// composing it into 500 threaded frames. The argument is the number of edits of
// 100 characters each: 1,000 edits give 100 KB of text, 10,000 give 1 MB.
// BM_TextScaling and BM_NodeInserts compare two story sizes in one run: their *_ratio
// counters are the cost at the larger size over the cost at the smaller, next to the
// *_goal each must stay under.
#include "BenchClock.h"
#include "app/Session.h"
#include "model/Compose.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace hosttextbench {

using namespace host;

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
        bool ok = TextCmds::NewStory(db, &story) == kSuccess;
        UIDRef ref(db, story);
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < edits; ++k) {
            // Each edit types a chunk at the end and formats it: one undo step.
            CommandSequence* seq = CmdUtils::BeginCommandSequence();
            int32_t at = db->Get<Story>(story)->TextLength();
            ok = ok && TextCmds::InsertText(ref, at, Chunk(k)) == kSuccess &&
                 TextCmds::ApplyAttributes(ref, at, 100, {{kBenchAttr, int32_t(k % 2)}}) == kSuccess;
            ok = CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
        }
        auto t1 = std::chrono::steady_clock::now();
        UID spread = GetDocument(db)->Spreads().front();
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        for (int f = 0; f < kFrames; ++f) {
            UID frame = kInvalidUID;
            ok = ok &&
                 LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {0, 0, 400, 700}, ItemShape::kRectangle,
                                         &frame) == kSuccess &&
                 TextCmds::ThreadFrame(ref, frame) == kSuccess;
        }
        ok = CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
        if (!ok) {
            state.SkipWithError("an edit failed");
            return;
        }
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
using Clock = std::chrono::steady_clock;
using benchclock::Seconds;

// A document with a story of `chunks` chunks of 100 characters, one character run each, filled
// without undo recording; with `frames` threaded frames.
struct Filled {
    Session session;
    Database* db = nullptr;
    UID story = kInvalidUID;
    UIDRef ref;
    Filled(int chunks, int frames)
    {
        DocumentSetup setup;
        setup.pages = 1;
        db = session.NewDocument(setup).db;
        db->SetUndoLimit(20);
        if (TextCmds::NewStory(db, &story)) return;
        ref = UIDRef(db, story);
        Story* s = db->Get<Story>(story);
        for (int k = 0; k < chunks; ++k) {
            int32_t at = s->TextLength();
            std::wstring chunk = Chunk(k);
            s->InsertUnits(at, std::u16string(chunk.begin(), chunk.end()));
            s->ApplyAttributes(at, 100, {{kBenchAttr, int32_t(k % 2)}}, false);
        }
        UID spread = GetDocument(db)->Spreads().front();
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        for (int f = 0; f < frames; ++f) {
            UID frame = kInvalidUID;
            if (LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {0, 0, 400, 700}, ItemShape::kRectangle, &frame))
                break;
            if (TextCmds::ThreadFrame(ref, frame)) break;
        }
        if (CmdUtils::EndCommandSequence(seq)) story = kInvalidUID;
        db->ClearUndo();
    }
};

// Microseconds per typing edit (a chunk typed at the end and formatted, one undo step each)
// and per composed line, for a story of `chunks` chunks.
void EditAndCompose(int chunks, double* usPerEdit, double* usPerLine)
{
    constexpr int kEdits = 300;
    Filled doc(chunks, kFrames);
    if (!doc.story) return;
    auto t0 = Clock::now();
    for (int k = 0; k < kEdits; ++k) {
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        int32_t at = doc.db->Get<Story>(doc.story)->TextLength();
        if (TextCmds::InsertText(doc.ref, at, Chunk(k)) == kSuccess)
            (void)TextCmds::ApplyAttributes(doc.ref, at, 100, {{kBenchAttr, int32_t(k % 2)}});
        (void)CmdUtils::EndCommandSequence(seq);
    }
    auto t1 = Clock::now();
    size_t lines = Composer::Compose(doc.db, doc.story).lines.size();
    auto t2 = Clock::now();
    *usPerEdit = Seconds(t0, t1) / kEdits * 1e6;
    *usPerLine = Seconds(t1, t2) / static_cast<double>(std::max<size_t>(lines, 1)) * 1e6;
}

void BM_TextScaling(benchmark::State& state)
{
    double edit100 = 0, line100 = 0, edit1000 = 0, line1000 = 0;
    FontManager::Get().Faces();
    EditAndCompose(1000, &edit100, &line100); // warms the caches and the allocator
    for (auto _ : state) {
        EditAndCompose(1000, &edit100, &line100);
        EditAndCompose(10000, &edit1000, &line1000);
    }
    state.counters["edit_us_100KB"] = edit100;
    state.counters["edit_us_1MB"] = edit1000;
    state.counters["edit_ratio"] = edit1000 / std::max(edit100, 1e-9);
    state.counters["edit_goal"] = 1.5;
    state.counters["line_us_100KB"] = line100;
    state.counters["line_us_1MB"] = line1000;
    state.counters["compose_ratio"] = line1000 / std::max(line100, 1e-9);
    state.counters["compose_goal"] = 1.2; // constant, within measuring noise
}

struct InsertFigures {
    double us = 0;   // per node
    long faults = 0; // minor page faults of the 10,000 inserts
};

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Microseconds per node for 10,000 single-node inserts (a short text appended and formatted,
// each by its own commands, all in one command sequence as a markup reader makes them) into
// a story of `chunks` chunks, and the page faults they took.
InsertFigures NodeInserts(int chunks)
{
    constexpr int kNodes = 10000;
    Filled doc(chunks, 0);
    if (!doc.story) return {};
    const long faults = MinorFaults();
    auto t0 = Clock::now();
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    for (int k = 0; k < kNodes; ++k) {
        int32_t at = doc.db->Get<Story>(doc.story)->TextLength();
        if (TextCmds::InsertText(doc.ref, at, L"node " + std::to_wstring(k)) == kSuccess)
            (void)TextCmds::ApplyAttributes(doc.ref, at, 4, {{kBenchAttr, int32_t(k % 3)}});
    }
    (void)CmdUtils::EndCommandSequence(seq);
    const double us = Seconds(t0, Clock::now()) / kNodes * 1e6;
    return {us, MinorFaults() - faults};
}

// Each figure's median over the samples, taken apart.
InsertFigures Median(const std::vector<InsertFigures>& samples)
{
    std::vector<double> us, faults;
    for (const InsertFigures& f : samples) {
        us.push_back(f.us);
        faults.push_back(static_cast<double>(f.faults));
    }
    return {benchclock::Median(us), static_cast<long>(benchclock::Median(faults))};
}

void BM_NodeInserts(benchmark::State& state)
{
    // The first inserts of a process pay its first use of the code, the command and undo
    // machinery and the allocator: several times the cost of any later run, which would
    // fall on the smaller story alone. One untimed pair at both sizes comes first. Then
    // five pairs, each size's median: a single pair's smaller story took 2.6 to 4.2 us a
    // node as the allocator's memory was or was not already faulted in (1,165 to 2,506
    // faults), which moved the ratio from 1.0 to 1.5.
    constexpr int kPairs = 5;
    NodeInserts(100);
    NodeInserts(10000);
    std::vector<InsertFigures> smalls, larges;
    for (auto _ : state) {
        smalls.clear();
        larges.clear();
        for (int k = 0; k < kPairs; ++k) {
            smalls.push_back(NodeInserts(100));
            larges.push_back(NodeInserts(10000));
        }
    }
    const InsertFigures small = Median(smalls), large = Median(larges);
    state.counters["insert_us_10KB"] = small.us;
    state.counters["insert_us_1MB"] = large.us;
    state.counters["faults_10KB"] = static_cast<double>(small.faults);
    state.counters["faults_1MB"] = static_cast<double>(large.faults);
    state.counters["insert_ratio"] = large.us / std::max(small.us, 1e-9);
    state.counters["insert_goal"] = 1.5;
}

BENCHMARK(BM_TextScaling)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NodeInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeAndCompose)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace hosttextbench
