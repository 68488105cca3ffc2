// The thumbnails panel, each figure a ratio measured in the same run: building 2,000 tiles
// (made, added and laid out in rows) against 200: the time per tile over that at 200
// ("per_tile_vs_200", goal "per_tile_vs_200_goal" 1.5: linear).
#include "TernItem.h"
#include "TernItemDisplay.h"
#include "TernThumbnailsPanel.h"
#include "SoapData.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace thumbnailsbench {

using Clock = std::chrono::steady_clock;

// Every binary's small image: one picture shared, as a display's cache would give it.
struct BenchDisplay : TernItemDisplay {
    juce::Image image{juce::Image::RGB, 200, 150, true};
    juce::Image GetSmallImage(TernItem*) const override { return image; }
};

std::map<long, double> gPerTile;

void BM_ThumbnailsBuildTiles(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchDisplay display;
    TernItemDisplay* previous = TernItemDisplay::FileDisplay(16, &display);
    const int tiles = static_cast<int>(state.range(0));
    std::vector<TernItemRef> items;
    for (int i = 0; i < tiles; ++i) {
        SOBase record(16, nullptr, 16);
        record.SetInt(1, 50000 + i);
        record.SetString(3, L"Binary " + std::to_wstring(i));
        items.emplace_back(record.GetItem());
    }
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            TernThumbnailsPanel panel;
            for (const TernItemRef& item : items)
                panel.AddItem(item.Get());
            panel.setSize(700, 400);
            panel.resized();
            benchmark::DoNotOptimize(panel.GetViewport().GetTileHolder().getHeight());
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
    }
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / tiles : 0;
    gPerTile[tiles] = us;
    state.counters["us_per_tile"] = us;
    if (tiles > 200 && gPerTile.count(200) && gPerTile[200] > 0) {
        state.counters["per_tile_vs_200"] = us / gPerTile[200];
        state.counters["per_tile_vs_200_goal"] = 1.5;
    }
    static_cast<void>(TernItemDisplay::FileDisplay(16, previous));
}
BENCHMARK(BM_ThumbnailsBuildTiles)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace thumbnailsbench
