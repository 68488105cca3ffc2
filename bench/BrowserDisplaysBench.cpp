// The kind displays at scale, each figure beside its goal as a counter:
// - sorting 10,000 EIs by "Creation date" against by "ID" ("vs_id", goal 3): dates are
//   read once per item, not at every comparison;
// - painting the visible rows of a 10,000-EI list against a 100-EI list ("vs_100",
//   goal 1.5);
// - building 2,000 binary tiles against 200, thumbnail files present and built once
//   before, per tile ("per_item_vs_200", goal 1.5): no thumbnail is decoded again
//   ("decodes_per_tile");
// - the binaries' right-click menu with 500 selected against 50, per item
//   ("per_item_vs_50", goal 1.5), one info call per binary ("info_calls_per_item").
#include "LxRepositorioLocal.h"
#include "OvItemsList.h"
#include "OvPathConv.h"
#include "SoapData.h"
#include "TernBinaryActions.h"
#include "TernItem.h"
#include "TernItemDisplayBinaries.h"
#include "TernItemSorter.h"
#include "TernThumbnailCache.h"
#include "TernThumbnailViewComp.h"
#include "TernUserRepositoryPath.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace browserdisplaysbench {

// The id goes into field 1 and fill sets the remaining fields; it must run before GetItem, which
// makes the item from the record as it then stands.
TernItemRef Item(int kind, int id, const std::function<void(SOBase&)>& fill)
{
    SOBase record(kind, nullptr, 46);
    record.SetInt(1, id);
    fill(record);
    return TernItemRef(record.GetItem());
}

// 10,000 EIs with creation dates spread over ten years, in a shuffled order.
const std::vector<TernItemRef>& Eis()
{
    // Built once, on the first call, and shared by the sort and paint benchmarks. The static
    // vector holds the references, so raw pointers taken from it stay valid for later runs. Its
    // 10,000 entries are also the upper limit for the paint benchmark's argument, which indexes it
    // directly.
    static const std::vector<TernItemRef> eis = [] {
        std::vector<TernItemRef> out;
        std::mt19937 random(7);
        for (int i = 0; i < 10000; ++i) {
            char date[32];
            // Days stop at 28 so that each date exists in any month, February included. The years
            // run from 2016 to 2025, and the 19 characters with their terminator fit the buffer.
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:00", 2016 + static_cast<int>(random() % 10),
                          1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
                          static_cast<int>(random() % 24), static_cast<int>(random() % 60));
            out.push_back(Item(6, 100000 + i, [&](SOBase& r) { r.GetArray()->SetDateAt(19, date); }));
        }
        // The ids were handed out in rising order, so without the shuffle the sort by ID would
        // start from sorted input and make a poor reference.
        std::shuffle(out.begin(), out.end(), random);
        return out;
    }();
    return eis;
}

// Fastest sort in seconds by column id. It outlives a single benchmark call because the ratio
// needs the figures of two.
std::map<int, double> gSortSeconds;

void BM_DisplaysSortEis(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int column = static_cast<int>(state.range(0));
    std::vector<TernItem*> items;
    for (const TernItemRef& ei : Eis())
        items.push_back(ei.Get());
    TernItemSorter sorter;
    sorter.SetSortKey(column, true);
    // The fastest sort: a loaded machine only ever adds to its time.
    double fastest = 0;
    for (auto _ : state) {
        // Each iteration sorts a fresh copy in the shuffled order; sorting the same vector again
        // would time already sorted input. The copy is made before the clock starts.
        std::vector<TernItem*> copy = items;
        const auto start = std::chrono::steady_clock::now();
        sorter.Sort(copy);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Zero stands for no sort measured yet, so the first time is taken whatever it is.
        if (fastest == 0 || seconds < fastest)
            fastest = seconds;
        benchmark::DoNotOptimize(copy.data());
    }
    // The framework may call this function several times while it settles the iteration count; the
    // last call's figure is the one that stays.
    gSortSeconds[column] = fastest;
    // With a filter that leaves out column 9 there is no reference, and the counter is omitted. As
    // an example, 6 ms by date over 2.4 ms by ID gives 2.5, within the goal of 3.
    if (column == 8 && gSortSeconds.count(9) && gSortSeconds[9] > 0) {
        state.counters["vs_id"] = gSortSeconds[8] / gSortSeconds[9];
        state.counters["vs_id_goal"] = 3.0;
    }
}
// 9 "ID" first, then 8 "Creation date".
BENCHMARK(BM_DisplaysSortEis)->Arg(9)->Arg(8)->Unit(benchmark::kMillisecond);

// Fastest paint in seconds by row count. This is the time of a whole paint, not per row, since the
// visible area is the same at both sizes.
std::map<long, double> gPaintSeconds;

// Paints a 1,000 x 400 EI list of `items` rows scrolled to its middle.
void BM_DisplaysPaintEiList(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OvItemsList list(6, 0, 0);
    for (long i = 0; i < state.range(0); ++i)
        if (!list.AddItem(Eis()[static_cast<size_t>(i)].Get())) {
            state.SkipWithError("an item was not added");
            return;
        }
    // The size comes before the scrolling, because the table needs its height to work out which
    // rows are on screen. With 10,000 items it scrolls to row 5,000, with 100 to row 50.
    list.setSize(1000, 400);
    list.GetTable()->scrollToEnsureRowIsOnscreen(static_cast<int>(state.range(0) / 2));
    juce::Image image(juce::Image::ARGB, 1000, 400, true);
    // The fastest paint: a loaded machine only ever adds to a paint's time.
    double fastest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        juce::Graphics g(image);
        list.paintEntireComponent(g, false);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (fastest == 0 || seconds < fastest)
            fastest = seconds;
    }
    const long items = static_cast<long>(state.range(0));
    gPaintSeconds[items] = fastest;
    if (items > 100 && gPaintSeconds.count(100) && gPaintSeconds[100] > 0) {
        state.counters["vs_100"] = gPaintSeconds[items] / gPaintSeconds[100];
        state.counters["vs_100_goal"] = 1.5;
    }
}
BENCHMARK(BM_DisplaysPaintEiList)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// A HOME of the process's own whose repository holds a 64 x 48 thumbnail per binary.
struct ThumbnailHome {
    ThumbnailHome()
    {
        home = std::filesystem::temp_directory_path() / ("tern-displays-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        // Asked for only once HOME points at the scratch directory, so that the thumbnails land
        // under it.
        folder = OvWideToPath(LxRepositorioLocal(TernUserRepositoryPath()).GetBinariesPath(true)).string();
    }
    ~ThumbnailHome()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    // Binaries 1 .. count, each with its thumbnail file.
    std::vector<TernItemRef> Binaries(int count)
    {
        std::vector<TernItemRef> out;
        juce::Image picture(juce::Image::RGB, 64, 48, true);
        for (int id = 1; id <= count; ++id) {
            const std::string name = "t" + std::to_string(id) + ".png";
            const std::filesystem::path file = std::filesystem::path(folder) / name;
            // A JUCE file stream appends to an existing file, so writing again would put a second
            // PNG behind the first.
            if (!std::filesystem::exists(file)) {
                // The picture is shared and the red pixels add up from file to file. Id 100 marks
                // pixel (36, 4); from id 193 on the positions repeat, so the later pictures are
                // alike and only their file names differ.
                picture.setPixelAt(id % 64, id % 48, juce::Colours::red);
                juce::FileOutputStream out(juce::File(juce::String(file.string())));
                juce::PNGImageFormat().writeImageToStream(picture, out);
            }
            out.push_back(Item(16, id, [&](SOBase& r) {
                r.SetString(3, L"Binary " + std::to_wstring(id));
                r.SetString(5, L"file.jpg");
                // Field 9 takes the bare file name, without the folder. Widening it character by
                // character works because the name is plain ASCII.
                r.SetString(9, std::wstring(name.begin(), name.end()));
            }));
        }
        return out;
    }
    std::filesystem::path home;
    std::string folder;
};

std::map<long, double> gTilePerItem;

void BM_DisplaysBinaryTiles(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ThumbnailHome home;
    const std::vector<TernItemRef> binaries = home.Binaries(static_cast<int>(state.range(0)));
    {
        // The inner block destroys these tiles before the measuring starts.
        std::vector<std::unique_ptr<TernThumbnailViewComp>> first; // decodes every thumbnail once
        for (const TernItemRef& binary : binaries)
            first.push_back(std::make_unique<TernThumbnailViewComp>(binary.Get()));
    }
    // Read after the warm-up, so that the difference taken below counts only decodes made by the
    // timed loop.
    const int64_t decodes = TernThumbnailCache::Instance().GetDecodeCount();
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The tiles are destroyed at the end of the iteration, after the time is taken, so
        // us_per_item covers building alone.
        std::vector<std::unique_ptr<TernThumbnailViewComp>> tiles;
        for (const TernItemRef& binary : binaries)
            tiles.push_back(std::make_unique<TernThumbnailViewComp>(binary.Get()));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    const long items = static_cast<long>(state.range(0));
    // For example, 0.01 s over 2 runs of 200 tiles gives 25 microseconds per tile.
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / static_cast<double>(items) : 0;
    gTilePerItem[items] = us;
    state.counters["us_per_item"] = us;
    // Zero when the timed loop decoded nothing, 1 when each tile decoded its thumbnail again.
    state.counters["decodes_per_tile"] =
        runs ? static_cast<double>(TernThumbnailCache::Instance().GetDecodeCount() - decodes) /
                   static_cast<double>(runs * items)
             : 0;
    if (items > 200 && gTilePerItem.count(200) && gTilePerItem[200] > 0) {
        state.counters["per_item_vs_200"] = us / gTilePerItem[200];
        state.counters["per_item_vs_200_goal"] = 1.5;
    }
    // The cache outlives this call, while the next one creates its home at the same path with the
    // same file names. Emptying it makes the next warm-up start afresh.
    TernThumbnailCache::Instance().Clear();
}
BENCHMARK(BM_DisplaysBinaryTiles)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Counts the info calls; every binary is free.
struct CountingBinaryActions : TernBinaryActions {
    long infoCalls = 0;
    // The comma expression counts the call and then returns 0, whatever the count.
    int32_t GetBinaryInfo(TernItem*) override { return ++infoCalls, 0; }
    bool EditBinary(TernItem*, bool) override { return true; }
    void CheckInBinary(TernItem*) override {}
    void UndoCheckOutBinaries(TernItem*) override {}
    void AssignEditFile(int32_t) override {}
    void DeleteBinaries(const std::vector<TernItem*>&) override {}
};

std::map<long, double> gMenuPerItem;

void BM_DisplaysBinariesMenu(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CountingBinaryActions actions;
    // The actions object is local to this function, so the previous one has to be put back before
    // returning.
    TernBinaryActions* previous = TernBinaryActions::Install(&actions);
    std::vector<TernItemRef> refs;
    std::vector<TernItem*> selected;
    for (int id = 1; id <= state.range(0); ++id) {
        refs.push_back(Item(16, 5000 + id, [](SOBase& r) { r.SetString(5, L"file.jpg"); }));
        // The menu takes raw pointers; refs keeps the items alive for as long as they are used.
        selected.push_back(refs.back().Get());
    }
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The menu is a temporary that is destroyed within this statement, so its teardown is part
        // of the measured time.
        benchmark::DoNotOptimize(TernItemDisplayBinaries::FillBinariesMenu(selected).getNumItems());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    TernBinaryActions::Install(previous);
    const long items = static_cast<long>(state.range(0));
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / static_cast<double>(items) : 0;
    gMenuPerItem[items] = us;
    state.counters["us_per_item"] = us;
    // With 500 selected and 10 runs, 5,000 calls give 1 per item; a higher figure means binaries
    // were asked about repeatedly.
    state.counters["info_calls_per_item"] =
        runs ? static_cast<double>(actions.infoCalls) / static_cast<double>(runs) / static_cast<double>(items) : 0;
    if (items > 50 && gMenuPerItem.count(50) && gMenuPerItem[50] > 0) {
        state.counters["per_item_vs_50"] = us / gMenuPerItem[50];
        state.counters["per_item_vs_50_goal"] = 1.5;
    }
}
// The run with 50 has to come first, as it files the figure that the run with 500 is divided by.
BENCHMARK(BM_DisplaysBinariesMenu)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace browserdisplaysbench
