// The toolkit's icon getters against decoding the bytes each time, and painting the
// visible rows of a long list against a short one (the cost should not grow with the
// number of items).
#include "OvEmbeddedIcons.h"
#include "OvSimpleListBoxModel.h"
#include "TernListBox.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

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

} // namespace
