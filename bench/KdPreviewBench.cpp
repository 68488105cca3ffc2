// The placed-image preview of a graphic frame at two image sizes, side by side in one run:
// 1000 × 750 and 4000 × 3000 pixels (16 times the pixels). The preview reads the whole
// image at full resolution and encodes it unscaled, so time and peak memory both grow with
// the pixel count: time_ratio and peak_ratio near pixel_ratio (16). The peak is the growth
// of the process's resident high-water mark during one render over its resident size before;
// peak_bytes_per_pixel shows what one pixel of the large image costs at the peak.
#include "document/KdPageItem.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kdpreviewbench {

using namespace host;
namespace fs = std::filesystem;

// A value in kB of /proc/self/status ("VmRSS", "VmHWM"); 0 when unreadable.
long ProcStatusKb(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// Resets the resident high-water mark to the current resident size.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct RenderCost {
    double ms = 0;
    double peakMB = 0;
};

RenderCost Render(const KdPageItem& frame, const fs::path& out, int reps)
{
    RenderCost cost;
    for (int i = 0; i < reps; ++i) {
        ResetPeak();
        const long before = ProcStatusKb("VmRSS");
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = frame.RenderImagePreview(out.wstring(), nullptr, nullptr, nullptr, nullptr);
        cost.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(ok);
        cost.peakMB = std::max(cost.peakMB, (ProcStatusKb("VmHWM") - before) / 1024.0);
    }
    cost.ms /= reps;
    return cost;
}

// A graphic frame holding a placed PNG of w × h pixels (a gradient, so it compresses as a
// photo-like image would, not as a flat colour).
UIDRef FrameWithImage(Database* db, const fs::path& dir, unsigned w, unsigned h)
{
    const fs::path file = dir / ("image-" + std::to_string(w) + ".png");
    Magick::Image image;
    image.size(Magick::Geometry(w, h));
    image.read("gradient:red-blue");
    image.write(file.string());
    UID frame = kInvalidUID;
    const UID spread = GetDocument(db)->Spreads().front();
    if (LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, {0, 0, 100, 75}, ItemShape::kGraphicFrame,
                                &frame) != kSuccess ||
        Place::PlaceFileInFrame(db, file, frame) != kSuccess)
        return UIDRef::gNull;
    return UIDRef(db, frame);
}

void BM_KdRenderImagePreviewScaling(benchmark::State& state)
{
    static bool magick = (Magick::InitializeMagick(nullptr), true);
    (void)magick;
    char pattern[] = "/tmp/kd-preview-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir(pattern);
    {
        Session session;
        Database* db = session.NewDocument(DocumentSetup()).db;
        const UIDRef small = FrameWithImage(db, dir, 1000, 750), large = FrameWithImage(db, dir, 4000, 3000);
        if (small.IsNull() || large.IsNull()) {
            state.SkipWithError("could not place the images");
        } else {
            RenderCost s, l;
            for (auto _ : state) {
                s = Render(KdPageItem(small), dir / "small.png", 4);
                l = Render(KdPageItem(large), dir / "large.png", 1);
            }
            state.counters["small_ms"] = s.ms;
            state.counters["large_ms"] = l.ms;
            state.counters["small_peak_MB"] = s.peakMB;
            state.counters["large_peak_MB"] = l.peakMB;
            state.counters["pixel_ratio"] = 16;
            state.counters["time_ratio"] = l.ms / std::max(s.ms, 1e-9);
            state.counters["peak_ratio"] = l.peakMB / std::max(s.peakMB, 1e-9);
            state.counters["peak_bytes_per_pixel"] = l.peakMB * 1024 * 1024 / (4000.0 * 3000.0);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_KdRenderImagePreviewScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace kdpreviewbench
