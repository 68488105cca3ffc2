// Optimising a 20-page image-heavy PDF to 150 dpi: OvPDFOptimizer against
// Ghostscript's pdfwrite (/ebook image settings, downsampling to the same
// resolution). Both run in this process on the same input, warmed up once, and
// alternate in every timed iteration, so that load on the machine hits both alike.
// Times are wall times: ours works on as many threads as the process may use CPUs
// (at most 8; run it under taskset to choose), Ghostscript on one.
//
// BM_OptimizePdf/quality:50 is the page check-in's and the put's use
// (kOvReducedCopyQuality); quality:150 their former use (the resolution preference as
// the quality, which leaves the encoder's lossless default). Counters: size and time against Ghostscript with
// their goals, source images that came out larger, and PSNR of the rendered pages
// against the source for both sides (how much each gave away for its size).
#include "BenchClock.h"
#include "OvPDFOptimizer.h"

#include "JpegSamples.h"
#include "PdfFixture.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <map>

namespace pdfoptimizebench {

namespace fs = boost::filesystem;

constexpr int kTargetDpi = 150;

// libgs driven through its C API, loaded once.
class Ghostscript {
public:
    Ghostscript()
    {
        mLibrary = dlopen("libgs.so.10", RTLD_NOW | RTLD_LOCAL);
        if (!mLibrary)
            return;
        mNew = reinterpret_cast<decltype(mNew)>(dlsym(mLibrary, "gsapi_new_instance"));
        mDelete = reinterpret_cast<decltype(mDelete)>(dlsym(mLibrary, "gsapi_delete_instance"));
        mEncoding = reinterpret_cast<decltype(mEncoding)>(dlsym(mLibrary, "gsapi_set_arg_encoding"));
        mInit = reinterpret_cast<decltype(mInit)>(dlsym(mLibrary, "gsapi_init_with_args"));
        mExit = reinterpret_cast<decltype(mExit)>(dlsym(mLibrary, "gsapi_exit"));
    }
    ~Ghostscript()
    {
        if (mLibrary)
            dlclose(mLibrary);
    }

    // pdfwrite with /ebook settings, colour and gray images downsampled (bicubic) to
    // dpi whenever they are above it, as OvPDFOptimizer does; 1-bit images kept.
    bool Optimize(const fs::path& input, const fs::path& output, int dpi) const
    {
        if (!mNew || !mDelete || !mEncoding || !mInit || !mExit)
            return false;
        const std::string res = std::to_string(dpi);
        const std::vector<std::string> args = {"gs",
                                               "-q",
                                               "-dNOPAUSE",
                                               "-dBATCH",
                                               "-dSAFER",
                                               "-sDEVICE=pdfwrite",
                                               "-dPDFSETTINGS=/ebook",
                                               "-dDownsampleColorImages=true",
                                               "-dColorImageDownsampleType=/Bicubic",
                                               "-dColorImageResolution=" + res,
                                               "-dColorImageDownsampleThreshold=1.0",
                                               "-dDownsampleGrayImages=true",
                                               "-dGrayImageDownsampleType=/Bicubic",
                                               "-dGrayImageResolution=" + res,
                                               "-dGrayImageDownsampleThreshold=1.0",
                                               "-dDownsampleMonoImages=false",
                                               "-sOutputFile=" + output.string(),
                                               "--",
                                               input.string()};
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        void* instance = nullptr;
        if (mNew(&instance, nullptr) < 0)
            return false;
        bool ok = mEncoding(instance, GS_ARG_ENCODING_UTF8) == 0;
        if (ok) {
            // With -dBATCH a finished run reports that the interpreter quit.
            const int code = mInit(instance, static_cast<int>(argv.size()), argv.data());
            ok = code == 0 || code == gs_error_Quit;
        }
        ok = mExit(instance) == 0 && ok;
        mDelete(instance);
        return ok;
    }

private:
    void* mLibrary = nullptr;
    int (*mNew)(void**, void*) = nullptr;
    void (*mDelete)(void*) = nullptr;
    int (*mEncoding)(void*, int) = nullptr;
    int (*mInit)(void*, int, char**) = nullptr;
    int (*mExit)(void*) = nullptr;
};

struct PdfBenchFiles {
    fs::path folder;
    fs::path input;
    Ghostscript gs;

    PdfBenchFiles()
    {
        folder = fs::temp_directory_path() / fs::unique_path("tern-pdfbench-%%%%-%%%%");
        fs::create_directories(folder);
        input = folder / "heavy.pdf";
        terntest::WriteFile(input.string(), Build());
    }
    ~PdfBenchFiles()
    {
        boost::system::error_code ec;
        fs::remove_all(folder, ec);
    }

    // 20 pages, each with two 600 x 600 RGB photos at 300 dpi, one deflated and one a
    // JPEG of quality 90 (as photos usually come), and some vector content.
    static std::string Build()
    {
        terntest::PdfBuilder b;
        std::vector<terntest::PdfBuilder::Page> pages;
        for (int p = 0; p < 20; ++p) {
            std::string xobjects;
            std::string content = "0.2 0.3 0.8 rg 36 36 540 40 re f\n";
            for (int i = 0; i < 2; ++i) {
                const std::string samples = terntest::PhotoSamples(600, 600, 3, static_cast<unsigned>(p * 2 + i + 1));
                const std::string name = "Im" + std::to_string(p) + "x" + std::to_string(i);
                const int n = b.AddStream("/Type /XObject /Subtype /Image /Name /" + name +
                                              " /Width 600 /Height 600 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                                              "/Filter " +
                                              (i == 0 ? "/FlateDecode" : "/DCTDecode"),
                                          i == 0 ? terntest::Deflate(samples)
                                                 : terntest::EncodeJpeg(samples, 600, 600, 3, 90));
                xobjects += "/Im" + std::to_string(i) + " " + std::to_string(n) + " 0 R ";
                content += "q 144 0 0 144 " + std::to_string(72 + i * 220) + " 500 cm /Im" + std::to_string(i) +
                           " Do Q\n";
            }
            pages.push_back({content, "<< /XObject << " + xobjects + ">> >>"});
        }
        return b.BuildDocument(pages);
    }
};

PdfBenchFiles& Files()
{
    static PdfBenchFiles files;
    return files;
}

bool RunOurs(const fs::path& input, const fs::path& output, int quality)
{
    // As the page check-in calls it.
    OvPDFOptimizer optimizer(kTargetDpi, 0);
    if (quality != 0)
        optimizer.SetQuality(quality);
    return optimizer.Open(input.wstring()) && optimizer.Optimize(output.wstring());
}

using benchclock::Seconds;

// Raw stream size of every image by its /Name.
std::map<std::string, size_t> ImageSizes(fz_context* ctx, const fs::path& path)
{
    std::map<std::string, size_t> sizes;
    pdf_document* doc = pdf_open_document(ctx, path.string().c_str());
    for (int n = 1; n < pdf_xref_len(ctx, doc); ++n) {
        pdf_obj* obj = pdf_load_object(ctx, doc, n);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image))) {
            fz_buffer* raw = pdf_load_raw_stream_number(ctx, doc, n);
            sizes[pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Name)))] = fz_buffer_storage(ctx, raw, nullptr);
            fz_drop_buffer(ctx, raw);
        }
        pdf_drop_obj(ctx, obj);
    }
    pdf_drop_document(ctx, doc);
    return sizes;
}

int ImagesLargerThanSource(const fs::path& source, const fs::path& output)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    const auto before = ImageSizes(ctx, source);
    const auto after = ImageSizes(ctx, output);
    fz_drop_context(ctx);
    int larger = 0;
    for (const auto& [name, size] : after) {
        const auto it = before.find(name);
        larger += it == before.end() || size > it->second;
    }
    return larger;
}

// PSNR in dB of the first pages of a PDF rendered at the target resolution, against
// the source rendered the same way.
double RenderedPsnr(const fs::path& source, const fs::path& output, int pages)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* a = fz_open_document(ctx, source.string().c_str());
    fz_document* b = fz_open_document(ctx, output.string().c_str());
    const fz_matrix scale = fz_scale(kTargetDpi / 72.0f, kTargetDpi / 72.0f);
    double squares = 0;
    double count = 0;
    for (int p = 0; p < pages; ++p) {
        fz_pixmap* pa = fz_new_pixmap_from_page_number(ctx, a, p, scale, fz_device_rgb(ctx), 0);
        fz_pixmap* pb = fz_new_pixmap_from_page_number(ctx, b, p, scale, fz_device_rgb(ctx), 0);
        const size_t n = std::min(static_cast<size_t>(fz_pixmap_stride(ctx, pa)) * fz_pixmap_height(ctx, pa),
                                  static_cast<size_t>(fz_pixmap_stride(ctx, pb)) * fz_pixmap_height(ctx, pb));
        const unsigned char* sa = fz_pixmap_samples(ctx, pa);
        const unsigned char* sb = fz_pixmap_samples(ctx, pb);
        for (size_t i = 0; i < n; ++i) {
            const double d = static_cast<double>(sa[i]) - sb[i];
            squares += d * d;
        }
        count += static_cast<double>(n);
        fz_drop_pixmap(ctx, pa);
        fz_drop_pixmap(ctx, pb);
    }
    fz_drop_document(ctx, a);
    fz_drop_document(ctx, b);
    fz_drop_context(ctx);
    return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * count / squares);
}

void BM_OptimizePdf(benchmark::State& state)
{
    PdfBenchFiles& files = Files();
    const int quality = static_cast<int>(state.range(0));
    const fs::path ours = files.folder / ("ours-" + std::to_string(quality) + ".pdf");
    const fs::path theirs = files.folder / "gs.pdf";
    // Warm-up: libraries loaded, input in the page cache, for both sides.
    if (!RunOurs(files.input, ours, quality) || !files.gs.Optimize(files.input, theirs, kTargetDpi)) {
        state.SkipWithError("optimisation failed");
        return;
    }
    double seconds = 0;
    double gsSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const bool ok = RunOurs(files.input, ours, quality);
        const double ourSeconds = Seconds(start);
        seconds += ourSeconds;
        state.SetIterationTime(ourSeconds);
        start = std::chrono::steady_clock::now();
        const bool gsOk = files.gs.Optimize(files.input, theirs, kTargetDpi);
        gsSeconds += Seconds(start);
        if (!ok || !gsOk)
            state.SkipWithError("optimisation failed");
    }
    const double iterations = static_cast<double>(state.iterations());
    const double bytes = static_cast<double>(fs::file_size(ours));
    const double gsBytes = static_cast<double>(fs::file_size(theirs));
    state.counters["out_bytes"] = bytes;
    state.counters["gs_bytes"] = gsBytes;
    state.counters["gs_ms"] = gsSeconds / iterations * 1000;
    state.counters["size_vs_gs"] = bytes / gsBytes;
    state.counters["time_vs_gs"] = seconds / gsSeconds;
    state.counters["images_larger"] = ImagesLargerThanSource(files.input, ours);
    state.counters["images_larger_goal"] = 0;
    state.counters["psnr_db"] = RenderedPsnr(files.input, ours, 2);
    state.counters["gs_psnr_db"] = RenderedPsnr(files.input, theirs, 2);
    if (quality >= 2 && quality <= 99) {
        state.counters["size_goal"] = 1;
        state.counters["time_goal"] = 1;
    }
}

BENCHMARK(BM_OptimizePdf)
    ->ArgName("quality")
    ->Arg(150)
    ->Arg(kOvReducedCopyQuality)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// 200 one-page PDFs, each showing one 80 x 60 photo at 300 dpi, as a check-in of 200
// pages makes them: optimised with one optimizer for all the pages (its encoding
// threads started once) against a new optimizer for each page, the two alternating in
// every iteration. Counters: wall and process CPU milliseconds per page of each, and
// their ratios (kept over new).
void BM_OptimizePdfPages(benchmark::State& state)
{
    constexpr int kPages = 200;
    PdfBenchFiles& files = Files();
    const fs::path folder = files.folder / "pages";
    fs::create_directories(folder);
    std::vector<fs::path> inputs;
    for (int p = 0; p < kPages; ++p) {
        terntest::PdfBuilder b;
        const std::string samples = terntest::PhotoSamples(80, 60, 3, static_cast<unsigned>(p + 1));
        const int n = b.AddStream("/Type /XObject /Subtype /Image /Width 80 /Height 60 /ColorSpace /DeviceRGB "
                                  "/BitsPerComponent 8 /Filter /FlateDecode",
                                  terntest::Deflate(samples));
        inputs.push_back(folder / ("page" + std::to_string(p) + ".pdf"));
        terntest::WriteFile(inputs.back().string(),
                            b.BuildDocument({{"q 19.2 0 0 14.4 72 500 cm /Im0 Do Q\n",
                                              "<< /XObject << /Im0 " + std::to_string(n) + " 0 R >> >>"}}));
    }
    const fs::path output = folder / "out.pdf";
    auto kept = [&] {
        OvPDFOptimizer optimizer(kTargetDpi, kTargetDpi);
        bool ok = true;
        for (const fs::path& input : inputs)
            ok = optimizer.Open(input.wstring()) && optimizer.Optimize(output.wstring()) && ok;
        return ok;
    };
    auto fresh = [&] {
        bool ok = true;
        for (const fs::path& input : inputs) {
            OvPDFOptimizer optimizer(kTargetDpi, kTargetDpi);
            ok = optimizer.Open(input.wstring()) && optimizer.Optimize(output.wstring()) && ok;
        }
        return ok;
    };
    if (!kept() || !fresh()) {
        state.SkipWithError("optimisation failed");
        return;
    }
    double keptWall = 0, keptCpu = 0, freshWall = 0, freshCpu = 0;
    for (auto _ : state) {
        std::clock_t cpu = std::clock();
        auto start = std::chrono::steady_clock::now();
        const bool ok = kept();
        keptWall += Seconds(start);
        keptCpu += static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        cpu = std::clock();
        start = std::chrono::steady_clock::now();
        const bool freshOk = fresh();
        freshWall += Seconds(start);
        freshCpu += static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        if (!ok || !freshOk)
            state.SkipWithError("optimisation failed");
    }
    const double pages = static_cast<double>(state.iterations()) * kPages;
    state.counters["kept_ms_per_page"] = keptWall / pages * 1000;
    state.counters["new_ms_per_page"] = freshWall / pages * 1000;
    state.counters["kept_cpu_ms_per_page"] = keptCpu / pages * 1000;
    state.counters["new_cpu_ms_per_page"] = freshCpu / pages * 1000;
    state.counters["kept_vs_new_wall"] = keptWall / freshWall;
    state.counters["kept_vs_new_cpu"] = keptCpu / freshCpu;
}
BENCHMARK(BM_OptimizePdfPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace pdfoptimizebench
