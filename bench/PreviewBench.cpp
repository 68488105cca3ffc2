// The image preview: painting the visible area of a 100-page document preview against a
// 10-page one, at the same zoom (1) and the same 800 x 600 area at the top of the pages.
// A paint draws only the pages that meet its clip, so its cost should not grow with the
// pages: the time per paint over that of 10 pages ("per_paint_vs_10", goal
// "per_paint_vs_10_goal" 1.5), with the pages the paint drew through the PDF engine beside
// it ("render_calls").
#include "PdfFixture.h"
#include "TernImagePreviewComponent.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>

namespace {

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

void BM_PreviewPaintVisiblePages(benchmark::State& state)
{
    static std::map<long, double> perPaint;
    juce::ScopedJuceInitialiser_GUI juce;
    const long pages = static_cast<long>(state.range(0));
    const std::string pdf = WritePreviewPdf(static_cast<int>(pages));
    TernPreviewPageLayout::PageSides sides;
    for (int i = 1; i <= pages; ++i)
        sides.emplace_back(i, 0);
    TernImagePreviewComponent preview("objectPreview");
    preview.SetBarPosition(TernImagePreviewComponent::kBarNone);
    preview.setSize(800, 600);
    if (!preview.LoadPages(fs::path(pdf).wstring(), false, sides)) {
        state.SkipWithError("the preview PDF does not open");
        return;
    }
    TernImagePreviewComponent::ImageComponent& area = preview.GetImageArea();
    juce::Image image(juce::Image::RGB, 800, 600, true);
    double seconds = 0;
    long paints = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        juce::Graphics g(image);
        area.paint(g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++paints;
    }
    const double us = paints ? seconds * 1e6 / static_cast<double>(paints) : 0;
    perPaint[pages] = us;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["us_per_paint"] = us;
    state.counters["render_calls"] = area.GetPagesDrawnLastPaint();
    if (pages > 10 && perPaint.count(10) && perPaint[10] > 0) {
        state.counters["per_paint_vs_10"] = us / perPaint[10];
        state.counters["per_paint_vs_10_goal"] = 1.5;
    }
    boost::system::error_code ec;
    fs::remove(pdf, ec);
}
BENCHMARK(BM_PreviewPaintVisiblePages)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
