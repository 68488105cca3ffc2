// The image preview: painting the visible area of a 100-page document preview against a
// 10-page one, at the same zoom (1) and the same 800 x 600 area at the top of the pages,
// the two painted in turn. A paint draws only the pages that meet its clip, so its cost
// should not grow with the pages: the time per paint of 100 pages over that of 10
// ("per_paint_vs_10", goal "per_paint_vs_10_goal" 1.5), with the times and the pages each
// paint drew through the PDF engine beside it ("render_calls_10", "render_calls_100").
#include "PdfFixture.h"
#include "TernImagePreviewComponent.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <fstream>
#include <string>

namespace previewbench {

namespace fs = boost::filesystem;

// A PDF of `pages` 600 x 800 pages, each with a grid of filled boxes and a line of text.
std::string WritePreviewPdf(int pages)
{
    std::vector<terntest::PdfBuilder::Page> list;
    for (int i = 0; i < pages; ++i) {
        std::string content;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 12; ++column)
                content += std::to_string(0.1 + 0.05 * ((row + column + i) % 16)) + " g " +
                           std::to_string(20 + column * 47) + " " + std::to_string(20 + row * 47) + " 40 40 re f\n";
        content += "0 g BT /F1 24 Tf 60 760 Td (Page " + std::to_string(i + 1) + ") Tj ET\n";
        list.push_back({content, "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                        600, 800});
    }
    terntest::PdfBuilder builder;
    const fs::path file = fs::temp_directory_path() / ("preview-bench-" + std::to_string(pages) + ".pdf");
    std::ofstream(file.string(), std::ios::binary) << builder.BuildDocument(list);
    return file.string();
}

// One preview of `pages` pages (all by parity: spreads), 800 x 600, bar hidden, zoom 1.
struct LoadedPreview {
    explicit LoadedPreview(int pages) : pdf(WritePreviewPdf(pages))
    {
        TernPreviewPageLayout::PageSides sides;
        for (int i = 1; i <= pages; ++i)
            sides.emplace_back(i, 0);
        preview.SetBarPosition(TernImagePreviewComponent::kBarNone);
        preview.setSize(800, 600);
        loaded = preview.LoadPages(fs::path(pdf).wstring(), false, sides);
    }
    ~LoadedPreview()
    {
        preview.Clear();
        boost::system::error_code ec;
        fs::remove(pdf, ec);
    }
    // Paints the visible area once; the seconds it took.
    double Paint(juce::Image& image)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::Graphics g(image);
        preview.GetImageArea().paint(g);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::string pdf;
    TernImagePreviewComponent preview{"objectPreview"};
    bool loaded = false;
};

// The two sizes painted in turn in every iteration, so that the machine's load falls on
// both alike.
void BM_PreviewPaintVisiblePages(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LoadedPreview small(10);
    LoadedPreview large(100);
    if (!small.loaded || !large.loaded) {
        state.SkipWithError("the preview PDF does not open");
        return;
    }
    juce::Image image(juce::Image::RGB, 800, 600, true);
    double smallSeconds = 0;
    double largeSeconds = 0;
    long paints = 0;
    for (auto _ : state) {
        smallSeconds += small.Paint(image);
        largeSeconds += large.Paint(image);
        ++paints;
    }
    if (paints == 0 || smallSeconds <= 0)
        return;
    state.counters["us_per_paint_10"] = smallSeconds * 1e6 / static_cast<double>(paints);
    state.counters["us_per_paint_100"] = largeSeconds * 1e6 / static_cast<double>(paints);
    state.counters["render_calls_10"] = small.preview.GetImageArea().GetPagesDrawnLastPaint();
    state.counters["render_calls_100"] = large.preview.GetImageArea().GetPagesDrawnLastPaint();
    state.counters["per_paint_vs_10"] = largeSeconds / smallSeconds;
    state.counters["per_paint_vs_10_goal"] = 1.5;
}
BENCHMARK(BM_PreviewPaintVisiblePages)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace previewbench
