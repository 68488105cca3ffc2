// PDF export of a 100-page document with text, shapes and placed images (pages per
// second, bytes per page), its size against a mature writer (Ghostscript's pdfwrite
// rewriting our output), and PNG snapshot time per item.
#include "app/Session.h"
#include "model/TextCmds.h"
#include "output/Graphics.h"
#include "output/Place.h"
#include "output/Render.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace hostoutputbench {

using namespace host;
namespace fs = std::filesystem;

// Builds documents whose pages each hold a text frame, a grey rectangle and a photo, then times
// writing them out. Each benchmark makes its own Fixture, which generates the photos in a
// temporary directory, and its own Session, which Build fills. One benchmark exports the whole
// document as PDF and compares the file size with Ghostscript's rewrite of it; the other renders
// single items to PNG. The fixture is declared before the session, so its directory is removed
// last.
constexpr int kPages = 100;

struct Fixture {
    fs::path dir;
    Fixture()
    {
        Magick::InitializeMagick(nullptr);
        std::string tmpl = (fs::temp_directory_path() / "tern-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        // Three photos of 600 × 400 pixels, with detail for the JPEG coder.
        for (int k = 0; k < 3; ++k) {
            std::vector<uint8_t> px(600 * 400 * 3);
            // The cast keeps the low byte: for k = 0 and i = 1000, 3000 ^ 1 = 3001, which is
            // stored as 185. The factor k + 3 makes the three photos differ.
            for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * (k + 3)) ^ (i >> 9));
            Magick::Image img(600, 400, "RGB", Magick::CharPixel, px.data());
            // At 150 pixels per inch, 600 by 400 pixels are 288 by 192 points, the size of the
            // picture frame that Build makes.
            img.density(Magick::Geometry(150, 150));
            img.quality(85);
            img.write((dir / ("photo" + std::to_string(k) + ".jpg")).string());
        }
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::wstring Copy()
{
    std::wstring s;
    // Stops after the sentence that reaches 1,200 characters and does not cut it: twenty
    // sentences, 1,250 characters.
    for (int k = 0; s.size() < 1200; ++k)
        s += L"The council met on Tuesday to discuss plan " + std::to_wstring(k) + L" for the harbour. ";
    return s;
}

// A document of `pages` pages, each with a text frame, a filled rectangle and a photo;
// null when a step fails.
Database* Build(Session& session, const Fixture& fx, int pages, std::vector<UID>* items = nullptr)
{
    DocumentSetup setup;
    setup.pages = pages;
    Database* db = session.NewDocument(setup).db;
    UID grey = kInvalidUID;
    if (!db || TextCmds::NewColorSwatch(db, L"Grey", Color::RGB(0.8, 0.8, 0.8), &grey) != kSuccess) return nullptr;
    std::wstring text = Copy();
    for (int p = 0; p < pages; ++p) {
        auto* page = db->Get<Page>(GetDocument(db)->Pages()[static_cast<size_t>(p)]);
        // The rectangles below are in page coordinates, but the items are created on the spread,
        // so they are transformed by this matrix first.
        PMMatrix m = page->InnerToParent();
        UIDRef spread(db, page->GetSpread());
        UID frame = kInvalidUID, rect = kInvalidUID, pic = kInvalidUID, story = kInvalidUID;
        // The order matters: a story needs its frame, the text its story, the fill its rectangle
        // and the photo its frame. The && chain stops at the first failure, so no later step sees
        // an ID that was not set.
        bool built =
            LayoutCmds::NewPageItem(spread, kTextFrameBoss, m.Transform(PMRect{40, 40, 555, 400}), ItemShape::kRectangle,
                                    &frame) == kSuccess &&
            TextCmds::NewStory(db, &story, frame) == kSuccess &&
            TextCmds::InsertText(UIDRef(db, story), 0, text) == kSuccess &&
            LayoutCmds::NewPageItem(spread, kSplineItemBoss, m.Transform(PMRect{40, 420, 555, 440}),
                                    ItemShape::kRectangle, &rect) == kSuccess &&
            GraphicAttrs::SetFill(UIDList(UIDRef(db, rect)), grey) == kSuccess &&
            LayoutCmds::NewPageItem(spread, kSplineItemBoss, m.Transform(PMRect{40, 460, 328, 652}),
                                    ItemShape::kGraphicFrame, &pic) == kSuccess &&
            Place::PlaceFileInFrame(db, fx.dir / ("photo" + std::to_string(p % 3) + ".jpg"), pic) == kSuccess;
        if (!built) return nullptr;
        // The grey rectangle is left out, so five pages give ten items, text frames and photos in
        // turn.
        if (items) {
            items->push_back(frame);
            items->push_back(pic);
        }
    }
    return db;
}

void BM_ExportPdf100Pages(benchmark::State& state)
{
    Fixture fx;
    Session session;
    Database* db = Build(session, fx, kPages);
    if (!db) {
        state.SkipWithError("document setup failed");
        return;
    }
    fs::path out = fx.dir / "out.pdf";
    for (auto _ : state) {
        if (Output::ExportPDF(db, {}, out, L"MARLET") != kSuccess) state.SkipWithError("export failed");
    }
    double bytes = static_cast<double>(fs::file_size(out));
    state.counters["pages_per_s"] = benchmark::Counter(kPages * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["bytes_per_page"] = bytes / kPages;
    // What Ghostscript's PDF writer makes of the same content.
    fs::path gsOut = fx.dir / "gs.pdf";
    std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o '" + gsOut.string() + "' '" +
                      out.string() + "' >/dev/null 2>&1";
    // Runs after the timed loop. If gs cannot be run or fails, its two counters are simply absent.
    // A size_vs_gs below 1 means our file is the smaller.
    if (std::system(cmd.c_str()) == 0 && fs::exists(gsOut)) {
        state.counters["gs_bytes_per_page"] = static_cast<double>(fs::file_size(gsOut)) / kPages;
        state.counters["size_vs_gs"] = bytes / static_cast<double>(fs::file_size(gsOut));
    }
}
BENCHMARK(BM_ExportPdf100Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SnapshotPerItem(benchmark::State& state)
{
    Fixture fx;
    Session session;
    std::vector<UID> items;
    Database* db = Build(session, fx, 5, &items);
    if (!db) {
        state.SkipWithError("document setup failed");
        return;
    }
    fs::path png = fx.dir / "snap.png";
    size_t k = 0;
    for (auto _ : state) {
        // k runs on across iterations and wraps at ten items, so text frames and photos get nearly
        // equal shares. The same PNG path is used each time.
        if (Output::SnapshotItem(db, items[k++ % items.size()], png, 1, 1, 72, 72) != kSuccess)
            state.SkipWithError("snapshot failed");
    }
    state.counters["items_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SnapshotPerItem)->Unit(benchmark::kMillisecond);

} // namespace hostoutputbench
