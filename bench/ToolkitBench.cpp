// The toolkit's icon getters against decoding the bytes each time, and painting the
// visible rows of a long list against a short one (the cost should not grow with the
// number of items). The combo popup of 1,000 items against 100: opening it (its rows
// made and measured once) and type-ahead to its last row, each as the cost per item over
// that at 100 ("per_item_vs_100", goal "per_item_vs_100_goal": linear).
#include "OvEmbeddedIcons.h"
#include "OvSimpleListBoxModel.h"
#include "OvXErrorHandler.h"
#include "TernComboPopupMenu.h"
#include "TernComboWindow.h"
#include "TernListBox.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <map>
#include <memory>

namespace toolkitbench {

void BM_ToolkitKindIconCached(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(GetKindIcon(12));
}
BENCHMARK(BM_ToolkitKindIconCached)->Unit(benchmark::kMillisecond);

void BM_ToolkitKindIconDecoded(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const OvEmbeddedIconBytes bytes = GetKindIconBytes(12);
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(juce::ImageFileFormat::loadFrom(bytes.data, bytes.size));
}
BENCHMARK(BM_ToolkitKindIconDecoded)->Unit(benchmark::kMillisecond);

// Paints a 300 x 400 list box of `items` rows scrolled to its middle.
void BM_ToolkitPaintVisibleRows(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component owner;
    OvSimpleListBoxModel model(&owner, true, true);
    for (int i = 1; i <= state.range(0); ++i) model.AddItem(L"Item " + std::to_wstring(i), i, 0, i % 2 == 0);
    TernListBox box("box", &model);
    owner.setSize(300, 400);
    box.setBounds(owner.getLocalBounds());
    owner.addAndMakeVisible(box);
    box.updateContent();
    box.scrollToEnsureRowIsOnscreen(static_cast<int>(state.range(0) / 2));
    juce::Image image(juce::Image::ARGB, 300, 400, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        box.paintEntireComponent(g, false);
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ToolkitPaintVisibleRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A menu of `count` items, "Item 0001" ... and last "Zulu", and a box-sized target to
// open it against. With a display the popup goes on the desktop, where window set-up
// without a window manager raises X errors that are not fatal.
struct ComboFixture {
    explicit ComboFixture(int count)
    {
        InstallLenientXErrorHandler();
        for (int i = 1; i < count; ++i) menu.AddItem(i, juce::String::formatted("Item %04d", i), false, 0);
        menu.AddItem(count, "Zulu", false, 0);
        laf.setDefaultSansSerifTypefaceName("DejaVu Sans");
        target.setLookAndFeel(&laf);
        target.setBounds(100, 100, 200, 24);
    }
    ~ComboFixture() { target.setLookAndFeel(nullptr); }
    juce::LookAndFeel_V4 laf;
    TernComboPopupMenu menu;
    juce::Component target;
};

// Sets the time per item and, beyond 100 items, its ratio to that at 100 with the goal.
void PerItem(benchmark::State& state, std::map<long, double>& perItem, double seconds, long runs)
{
    const long items = static_cast<long>(state.range(0));
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / static_cast<double>(items) : 0;
    perItem[items] = us;
    state.counters["us_per_item"] = us;
    if (items > 100 && perItem.count(100) && perItem[100] > 0) {
        state.counters["per_item_vs_100"] = us / perItem[100];
        state.counters["per_item_vs_100_goal"] = 1.5;
    }
}

std::map<long, double> gOpenPerItem, gTypePerItem;

// Makes the popup window of the items and takes it down again.
void BM_ToolkitComboOpen(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ComboFixture fixture(static_cast<int>(state.range(0)));
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            TernComboWindow window(fixture.menu, fixture.target, 0, 24);
            benchmark::DoNotOptimize(window.GetNumRows());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    PerItem(state, gOpenPerItem, seconds, runs);
}
BENCHMARK(BM_ToolkitComboOpen)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Types the last row's text into an open popup, one key at a time, each key searching
// every row and placing the window again with the last row in view.
void BM_ToolkitComboTypeAhead(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int count = static_cast<int>(state.range(0));
    ComboFixture fixture(count);
    const juce::String last = "Zulu";
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TernComboWindow>(fixture.menu, fixture.target, 0, 24);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (juce::juce_wchar c : last) window->keyPressed(juce::KeyPress(0, juce::ModifierKeys(), c));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        if (window->GetHighlightedRow() != count - 1) {
            state.SkipWithError("the last row was not found");
            break;
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    PerItem(state, gTypePerItem, seconds, runs);
}
BENCHMARK(BM_ToolkitComboTypeAhead)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace toolkitbench
