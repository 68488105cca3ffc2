// The overlay shapes and services: the annotation sidecar written and read against a
// plain memory serializer writing and reading the same layer records, read and swapped in
// as a load does (beside it the file's own cost: the same bytes written and read with no
// records), each the fastest run; a sketch's point
// cost at 5,000 samples against 200; a note's layout of 20,000 characters against 2,000
// (time and text measures per character); hit tests and region searches over 1,000
// shapes against 100 (per shape).
#include "BenchClock.h"
#include "BenchAnnotShape.h"
#include "FakeAnnotDataPersist.h"
#include "OvAnnotDoc.h"
#include "OvOverlayFiles.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/OvDrawContext.h"
#include "annotations/OvDrawContextHostImpl.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "ui/UIFontManager.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace overlaybench {

using namespace host;

using Clock = std::chrono::steady_clock;
namespace fs = boost::filesystem;

using benchclock::Seconds;

template <class F>
double SecondsOf(F&& f)
{
    const auto t0 = Clock::now();
    f();
    return Seconds(t0, Clock::now());
}

// Half notes, half 20-point sketches, spread over the layers.
void FillLayers(const std::vector<OvAnnotLayer*>& layers, int shapes)
{
    for (int i = 0; i < shapes; ++i)
        layers[static_cast<size_t>(i) % layers.size()]->AddShape(
            BenchAnnotShape(i, L"A note about the headline of this page."));
}

void BM_OverlaySidecarWriteRead(benchmark::State& state)
{
    kdtest::RegisterFakeAnnotDataPersist();
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("tern-overlay-bench-%%%%-%%%%");
    fs::create_directories(dir);
    double file = 1e9, memory = 1e9, save = 0, load = 0, memoryWrite = 0, memoryRead = 0, io = 1e9;
    size_t bytes = 0;
    {
        Session session;
        DocumentSetup setup;
        setup.pages = 2;
        UIDRef doc = session.NewDocument(setup);
        if (session.SaveDocumentAs(doc.db, std::filesystem::path((dir / "Layout.indd").string())) != kSuccess) {
            state.SkipWithError("document not saved");
            return;
        }
        std::vector<OvAnnotLayer*> layers;
        for (UID spread : GetDocument(doc.db)->Spreads())
            layers.push_back(InterfacePtr<IOvAnnotDataPersist>(UIDRef(doc.db, spread))->GetLayer());
        FillLayers(layers, 10000);
        OvAnnotDoc service(GetDocument(doc.db));
        // Each path runs once untimed right before its timed run: the allocator then serves
        // each from what its own frees left, not from what the other path's buffers did.
        auto saveAndLoad = [&](double& saving, double& loading) {
            saving = SecondsOf([&] {
                if (!service.Save())
                    state.SkipWithError("sidecar not written");
            });
            loading = SecondsOf([&] {
                if (!service.Load())
                    state.SkipWithError("sidecar not read");
            });
        };
        auto inMemory = [&](double& writing, double& reading) {
            OvMemSerializer out(nullptr, 0, true);
            writing = SecondsOf([&] {
                for (OvAnnotLayer* layer : layers)
                    benchmark::DoNotOptimize(layer->Write(out));
            });
            bytes = out.GetSize();
            // Read as a load reads: every layer read before any replaces the document's
            // own, whose shapes are dropped last. The allocator then serves both paths
            // alike (read beside the live shapes, then freed in the same order).
            reading = SecondsOf([&] {
                OvMemSerializer in(out.GetData(), out.GetSize(), false);
                std::vector<std::unique_ptr<OvAnnotLayer>> copies;
                for (size_t i = 0; i < layers.size(); ++i) {
                    copies.push_back(std::make_unique<OvAnnotLayer>());
                    benchmark::DoNotOptimize(copies.back()->Read(in));
                }
                DatabaseTransaction txn(doc.db);
                for (size_t i = 0; i < layers.size(); ++i)
                    layers[i]->ReplaceWith(*copies[i]);
            });
            return writing + reading;
        };
        // Each side's fastest run: a loaded machine only ever adds to a run.
        for (auto _ : state) {
            double saving = 0, loading = 0;
            saveAndLoad(saving, loading);
            saveAndLoad(saving, loading);
            if (saving + loading < file) {
                file = saving + loading;
                save = saving;
                load = loading;
            }
            double writing = 0, reading = 0;
            (void)inMemory(writing, reading);
            if (inMemory(writing, reading) < memory) {
                memory = writing + reading;
                memoryWrite = writing;
                memoryRead = reading;
            }
            // The file's own cost: the same number of bytes written and read back through
            // the sidecar's file functions, with no records to make or parse.
            const std::vector<uint8_t> raw(bytes, 0x5A);
            std::vector<uint8_t> back(bytes);
            const std::wstring rawPath = (dir / "raw.bin").wstring();
            io = std::min(io, SecondsOf([&] {
                if (!OvOverlayFiles::ReplaceFile(rawPath, [&](OvSerializer& out) { return out.WriteRaw(raw.data(), raw.size()); }) ||
                    !OvOverlayFiles::ReadFile(rawPath, [&](OvSerializer& in) { return in.ReadRaw(back.data(), back.size()); }))
                    state.SkipWithError("raw file not written or read");
            }));
        }
    }
    fs::remove_all(dir);
    state.counters["record_bytes"] = static_cast<double>(bytes);
    state.counters["ms_save"] = save * 1e3;
    state.counters["ms_load"] = load * 1e3;
    state.counters["ms_memory"] = memory * 1e3;
    state.counters["ms_memory_write"] = memoryWrite * 1e3;
    state.counters["ms_memory_read"] = memoryRead * 1e3;
    state.counters["ms_file_io"] = io * 1e3;
    state.counters["x_memory"] = file / std::max(memory, 1e-12);
    // The floor: the records made and read in memory plus the same bytes through the file.
    state.counters["x_memory_and_io"] = file / std::max(memory + io, 1e-12);
    state.counters["x_memory_and_io_goal"] = 1.2;
}
BENCHMARK(BM_OverlaySidecarWriteRead)->Unit(benchmark::kMillisecond)->Iterations(15);

// A sketch's cost per added point at 5,000 samples against 200, each the fastest of
// several runs (a run of 5,000 points lasts long enough for a loaded machine to take
// the CPU away in it, which a sum or a mean of runs adds in), beside the same ratio of
// the memory the points take: the points and two control points each pushed onto
// plain vectors. Growing to 5,000 points leaves the caches and allocates fresh pages,
// which that reference pays as much; the goal is on the sketch's ratio over it.
void BM_OverlaySketchAddPoint(benchmark::State& state)
{
    auto perPoint = [](int points) {
        OvAnnotBezier sketch(0, 0);
        const double s = SecondsOf([&] {
            for (int i = 1; i < points; ++i)
                sketch.AddPoint(i * 2.0, (i % 13) * 1.5);
        });
        benchmark::DoNotOptimize(sketch.GetControlPoints().size());
        return s / points;
    };
    auto referencePerPoint = [](int points) {
        std::vector<OvAnnotPoint> samples{OvAnnotPoint(0, 0)};
        std::vector<OvAnnotPoint> controls;
        const double s = SecondsOf([&] {
            for (int i = 1; i < points; ++i) {
                samples.emplace_back(i * 2.0, (i % 13) * 1.5);
                controls.emplace_back(i * 2.0, 0.0);
                controls.emplace_back(0.0, (i % 13) * 1.5);
            }
        });
        benchmark::DoNotOptimize(samples.data());
        benchmark::DoNotOptimize(controls.data());
        return s / points;
    };
    double small = 1e9, large = 1e9, refSmall = 1e9, refLarge = 1e9;
    for (auto _ : state) {
        // The sketch and the reference alternate, so that each finds the heap as the
        // other left it.
        for (int r = 0; r < 25; ++r) {
            small = std::min(small, perPoint(200));
            refSmall = std::min(refSmall, referencePerPoint(200));
        }
        for (int r = 0; r < 9; ++r) {
            large = std::min(large, perPoint(5000));
            refLarge = std::min(refLarge, referencePerPoint(5000));
        }
    }
    const double ratio = large / std::max(small, 1e-12);
    const double reference = refLarge / std::max(refSmall, 1e-12);
    state.counters["ns_per_point_200"] = small * 1e9;
    state.counters["ns_per_point_5000"] = large * 1e9;
    state.counters["per_point_ratio"] = ratio;
    state.counters["reference_ns_200"] = refSmall * 1e9;
    state.counters["reference_ns_5000"] = refLarge * 1e9;
    state.counters["reference_ratio"] = reference;
    state.counters["per_point_vs_reference"] = ratio / std::max(reference, 1e-12);
    state.counters["per_point_vs_reference_goal"] = 1.5;
}
BENCHMARK(BM_OverlaySketchAddPoint)->Unit(benchmark::kMillisecond)->Iterations(3);

// The host back end with the test font, counting the measures.
class CountingImpl : public OvDrawContextHostImpl {
public:
    CountingImpl() : OvDrawContextHostImpl(UIFontManager::kTestFontName) {}
    void MeasureText(double size, const std::wstring& text, double& width, double& height) override
    {
        ++measures;
        OvDrawContextHostImpl::MeasureText(size, text, width, height);
    }
    long measures = 0;
};

std::wstring Words(size_t chars)
{
    static const wchar_t* const kWords[] = {L"the", L"harbour", L"reopened", L"to", L"all", L"ships", L"on", L"Tuesday"};
    std::wstring text;
    for (size_t i = 0; text.size() < chars; ++i) {
        if (!text.empty())
            text += i % 40 == 0 ? L'\n' : L' ';
        text += kWords[i % 8];
    }
    text.resize(chars);
    return text;
}

void BM_OverlayNoteLayout(benchmark::State& state)
{
    auto run = [](size_t chars, long& measures) {
        auto impl = std::make_unique<CountingImpl>();
        CountingImpl* counting = impl.get();
        OvDrawContext context(std::move(impl));
        // A narrow box tall enough for every line.
        OvAnnotTextShape note(0, 0, 120, 1e9);
        note.SetText(Words(chars));
        const double s = SecondsOf([&] { note.Layout(context); });
        measures = counting->measures;
        benchmark::DoNotOptimize(note.GetLines().size());
        return s / static_cast<double>(chars);
    };
    // Each side's fastest run (a loaded machine only ever adds to a run), after one
    // untimed run of each: the first layout loads the font and its glyph tables.
    long smallMeasures = 0, largeMeasures = 0;
    static_cast<void>(run(2000, smallMeasures));
    static_cast<void>(run(20000, largeMeasures));
    double small = 1e9, large = 1e9;
    for (auto _ : state) {
        for (int r = 0; r < 10; ++r)
            small = std::min(small, run(2000, smallMeasures));
        large = std::min(large, run(20000, largeMeasures));
    }
    state.counters["ns_per_char_2000"] = small * 1e9;
    state.counters["ns_per_char_20000"] = large * 1e9;
    state.counters["time_per_char_ratio"] = large / std::max(small, 1e-12);
    state.counters["time_per_char_goal"] = 1.5;
    state.counters["measures_per_char_ratio"] = (largeMeasures / 20000.0) / (smallMeasures / 2000.0);
    state.counters["measures_per_char_goal"] = 1.5;
}
BENCHMARK(BM_OverlayNoteLayout)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OverlayHitTests(benchmark::State& state)
{
    auto perShape = [](int shapes, int rounds) {
        OvAnnotLayer annot;
        TernAutotagLayer autotag;
        for (int i = 0; i < shapes; ++i) {
            annot.AddShape(new OvAnnotTextShape(i * 7 % 900, i * 11 % 900, 40, 30));
            autotag.AddShape(new TernAutotagRegionShape(i * 7 % 900, i * 11 % 900, 40, 30));
        }
        std::vector<TernAutotagShape*> found;
        int32_t handle = 0;
        const double s = SecondsOf([&] {
            for (int r = 0; r < rounds; ++r) {
                benchmark::DoNotOptimize(annot.FindShapeAt(-500, -500, handle)); // a miss walks every shape
                found.clear();
                autotag.ShapesInRect(r % 900, r % 900, 50, 50, found);
            }
        });
        benchmark::DoNotOptimize(found.size());
        return s / rounds / shapes;
    };
    double small = 0, large = 0;
    for (auto _ : state) {
        small += perShape(100, 2000);
        large += perShape(1000, 200);
    }
    state.counters["per_shape_ratio"] = large / std::max(small, 1e-12);
    state.counters["per_shape_goal"] = 1.5;
}
BENCHMARK(BM_OverlayHitTests)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace overlaybench
