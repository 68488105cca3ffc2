// The content update's table builder and character-style lookup, measured side by side in
// one run. per_cell_20_over_2: the cost per cell of building a 20x20 table from story markup
// instructions (each cell entered, given text and insets, left; each row and column given its
// dimensions) over that of a 2x2 one; goal below 2 (the cost per cell does not grow with
// the table, beyond the host finding a cell's text). style_500_over_50: the cost of finding
// the last style of 500 in nested groups by its group path over that among 50; goal below
// 10, the styles' ratio (the path leads the walk into the named groups only).
#include "TernContentTableBuilder.h"
#include "TernFindCharStyleByName.h"

#include "app/Session.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace contenttablesbench {

using namespace host;

// Seconds per cell to build an n x n table with its text, insets and dimensions.
double SecondsPerCell(Session& session, int32_t n)
{
    Database* db = session.NewDocument(DocumentSetup{}).db;
    UID storyUid = kInvalidUID;
    if (TextCmds::NewStory(db, &storyUid) != kSuccess) return 0;
    const UIDRef story(db, storyUid);
    TernContentTableBuilder builder(db);
    int32_t pos = 0;
    auto step = [&](const std::wstring& target, const std::wstring& value) {
        (void)builder.ProcessTable(story, target, value, pos);
    };
    const auto start = std::chrono::steady_clock::now();
    step(L"TABLE", L"on:0:" + std::to_wstring(n) + L":" + std::to_wstring(n) + L":0:0");
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            step(L"TABLECELL", L"c:" + std::to_wstring(r) + L":" + std::to_wstring(c) + L":1:1");
            (void)TextCmds::InsertText(story, pos, L"cell text");
            step(L"TEINSET", L"1:2:3:4");
            step(L"TABLECELL", L"off");
        }
    for (int32_t i = 0; i < n; ++i) {
        step(L"TCDIMENSIONS", std::to_wstring(i) + L":80:1:0");
        step(L"TRDIMENSIONS", std::to_wstring(i) + L":0:20:5:0");
    }
    step(L"TABLE", L"off");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    (void)session.CloseDocument(db);
    return took.count() / (n * n);
}

void BM_ContentTableCells(benchmark::State& state)
{
    Session session;
    double small = 0, large = 0;
    for (auto _ : state) {
        small += SecondsPerCell(session, 2);
        large += SecondsPerCell(session, 20);
    }
    state.counters["per_cell_2x2_us"] = small / state.iterations() * 1e6;
    state.counters["per_cell_20x20_us"] = large / state.iterations() * 1e6;
    state.counters["per_cell_20_over_2"] = small > 0 ? large / small : 0;
    state.counters["goal_per_cell_20_over_2_below"] = 2;
}
BENCHMARK(BM_ContentTableCells)->Unit(benchmark::kMillisecond)->Iterations(3);

// `count` character styles, ten per group, groups nested three deep; the path of the last.
std::wstring MakeStyles(Database* db, int32_t count)
{
    std::wstring path;
    UID group = kInvalidUID;
    for (int32_t i = 0; i < count; ++i) {
        if (i % 10 == 0) {
            UID parent = (i / 10) % 3 == 0 ? kInvalidUID : group;
            if (parent == kInvalidUID) path.clear();
            const std::wstring name = L"Group " + std::to_wstring(i / 10);
            if (TextCmds::NewStyleGroup(db, false, name, parent, &group) != kSuccess) return {};
            path += name + L"#\\#";
        }
        if (TextCmds::NewStyle(db, false, L"Style " + std::to_wstring(i), {}, kInvalidUID, group) != kSuccess) return {};
    }
    return path + L"style " + std::to_wstring(count - 1);
}

void BM_FindCharStyleByName(benchmark::State& state)
{
    Session session;
    Database* small = session.NewDocument(DocumentSetup{}).db;
    Database* large = session.NewDocument(DocumentSetup{}).db;
    const std::wstring smallPath = MakeStyles(small, 50), largePath = MakeStyles(large, 500);
    const TextWorkspace* smallWs = TextModel::GetWorkspace(small);
    const TextWorkspace* largeWs = TextModel::GetWorkspace(large);
    if (!TernFindCharStyleByName(smallWs, smallPath) || !TernFindCharStyleByName(largeWs, largePath)) {
        state.SkipWithError("style not found");
        return;
    }
    std::chrono::duration<double> smallTime{0}, largeTime{0};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(TernFindCharStyleByName(smallWs, smallPath));
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(TernFindCharStyleByName(largeWs, largePath));
        auto t2 = std::chrono::steady_clock::now();
        smallTime += t1 - t0;
        largeTime += t2 - t1;
    }
    state.counters["style_500_over_50"] = smallTime.count() > 0 ? largeTime.count() / smallTime.count() : 0;
    state.counters["goal_style_500_over_50_below"] = 10;
}
BENCHMARK(BM_FindCharStyleByName)->Unit(benchmark::kMicrosecond);

} // namespace contenttablesbench
