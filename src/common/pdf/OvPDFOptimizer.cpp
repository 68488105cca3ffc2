#include "OvPDFOptimizer.h"

#include "OvJpeg2000.h"
#include "OvMuPdf.h"
#include "OvScopedCLocale.h"
#include "OvUTF8Conv.h"
#include "TernSignalStack.h"

#include <sched.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

// Part of the library, not declared in its public headers.
fz_pixmap* fz_scale_pixmap(fz_context* ctx, fz_pixmap* src, float x, float y, float w, float h,
                           const fz_irect* clip);
}

namespace fs = boost::filesystem;

namespace {

// The device of the page scan: records every image drawn, ignores everything else.
struct ResolutionDevice {
    fz_device super;
    OvPDFOptimizer* optimizer;
};

void FillImage(fz_context*, fz_device* dev, fz_image* image, fz_matrix ctm, float, fz_color_params)
{
    reinterpret_cast<ResolutionDevice*>(dev)->optimizer->RecordImageResolution(image, ctm);
}

void FillImageMask(fz_context*, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace*, const float*, float,
                   fz_color_params)
{
    reinterpret_cast<ResolutionDevice*>(dev)->optimizer->RecordImageResolution(image, ctm);
}

void ClipImageMask(fz_context*, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect)
{
    reinterpret_cast<ResolutionDevice*>(dev)->optimizer->RecordImageResolution(image, ctm);
}

fz_device* NewResolutionDevice(fz_context* ctx, OvPDFOptimizer* optimizer)
{
    auto* dev = fz_new_derived_device(ctx, ResolutionDevice);
    dev->super.fill_image = FillImage;
    dev->super.fill_image_mask = FillImageMask;
    dev->super.clip_image_mask = ClipImageMask;
    dev->optimizer = optimizer;
    return &dev->super;
}

// pixels * 72 / length in points, truncated; INT_MIN when it cannot be told.
int Resolution(int pixels, float a, float b)
{
    const float length = std::sqrt(a * a + b * b);
    if (length == 0.0f)
        return INT_MIN;
    const float res = static_cast<float>(static_cast<long long>(pixels) * 72) / length;
    if (!std::isfinite(res) || res >= 2147483648.0f || res < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(res);
}

constexpr int kMaxThreads = 8;

// The CPUs this process may run on, at most kMaxThreads.
int AvailableThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int count = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        count = CPU_COUNT(&set);
    if (count <= 0)
        count = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(count, 1, kMaxThreads);
}

} // namespace

// MuPDF's locks, which let contexts cloned from the optimizer's work on other threads.
struct OvPDFOptimizer::ContextLocks {
    std::mutex mutexes[FZ_LOCK_MAX];

    static void Lock(void* user, int lock) { static_cast<ContextLocks*>(user)->mutexes[lock].lock(); }
    static void Unlock(void* user, int lock) { static_cast<ContextLocks*>(user)->mutexes[lock].unlock(); }
};

// An image to recompress: decoded, scaled to the target resolution and encoded by
// Run, on any thread that has a context of its own. Only the optimizer's thread
// touches the PDF objects.
struct OvPDFOptimizer::ImageJob {
    pdf_obj* reference = nullptr;  // kept
    pdf_obj* dictionary = nullptr; // kept
    fz_image* image = nullptr;     // kept
    int resolution = 0;            // lowest at which a page shows the image, above targetDpi
    int targetDpi = 0;
    int quality = 0;

    // Set by Run.
    bool failed = false;
    std::string error;
    bool keep = false; // no colour space: the image keeps its stream
    int width = 0;
    int height = 0;
    bool gray = false;
    bool alpha = false;
    OvJp2Blob blob;
    bool done = false; // guarded by the queue's mutex

    void Run(fz_context* ctx, int codecThreads)
    {
        if (fz_pixmap* scaled = NewScaledPixmap(ctx))
            Encode(ctx, scaled, codecThreads);
    }

    // The image decoded, in RGB or gray, and scaled; null when the job failed or the
    // image keeps its stream.
    fz_pixmap* NewScaledPixmap(fz_context* ctx)
    {
        fz_pixmap* decoded = nullptr;
        fz_pixmap* converted = nullptr;
        fz_pixmap* scaled = nullptr;
        fz_var(decoded);
        fz_var(converted);
        fz_var(scaled);
        fz_try(ctx)
        {
            decoded = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
            fz_colorspace* cs = fz_pixmap_colorspace(ctx, decoded);
            keep = !cs;
            if (cs) {
                gray = std::strcmp(fz_colorspace_name(ctx, cs), "DeviceGray") == 0;
                fz_colorspace* target = gray ? fz_device_gray(ctx) : fz_device_rgb(ctx);
                alpha = fz_pixmap_alpha(ctx, decoded) != 0;
                fz_pixmap* source = decoded;
                if (cs != target) {
                    converted = fz_convert_pixmap(ctx, decoded, target, nullptr, nullptr, fz_default_color_params, 1);
                    source = converted;
                }
                const int w = fz_pixmap_width(ctx, source);
                const int h = fz_pixmap_height(ctx, source);
                // At least one pixel on each axis, however small the placement.
                const int newW = std::max(1, static_cast<int>(static_cast<long long>(targetDpi) * w / resolution));
                const int newH = std::max(1, static_cast<int>(static_cast<long long>(targetDpi) * h / resolution));
                scaled =
                    fz_scale_pixmap(ctx, source, 0, 0, static_cast<float>(newW), static_cast<float>(newH), nullptr);
                if (!scaled)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "cannot scale image");
                width = fz_pixmap_width(ctx, scaled);
                height = fz_pixmap_height(ctx, scaled);
                if (fz_pixmap_stride(ctx, scaled) != static_cast<ptrdiff_t>(width) * fz_pixmap_components(ctx, scaled))
                    fz_throw(ctx, FZ_ERROR_GENERIC, "unexpected pixmap layout");
            }
        }
        fz_always(ctx)
        {
            fz_drop_pixmap(ctx, converted);
            fz_drop_pixmap(ctx, decoded);
        }
        fz_catch(ctx)
        {
            fz_drop_pixmap(ctx, scaled);
            scaled = nullptr;
            failed = true;
            SetError(fz_caught_message(ctx));
        }
        return scaled;
    }

    // Encodes a pixmap from NewScaledPixmap and drops it.
    void Encode(fz_context* ctx, fz_pixmap* scaled, int codecThreads)
    {
        try {
            std::string message;
            if (!OvEncodeJp2(fz_pixmap_samples(ctx, scaled), width, height, fz_pixmap_components(ctx, scaled), alpha,
                             quality, codecThreads, &blob, &message)) {
                failed = true;
                error = "JPEG 2000 error: " + message;
            }
        } catch (const std::bad_alloc&) {
            failed = true;
            SetError("out of memory");
        }
        fz_drop_pixmap(ctx, scaled);
    }

    static void Drop(fz_context* ctx, ImageJob* job)
    {
        if (!job)
            return;
        OvFreeJp2Blob(&job->blob);
        fz_drop_image(ctx, job->image);
        pdf_drop_obj(ctx, job->dictionary);
        pdf_drop_obj(ctx, job->reference);
        delete job;
    }

private:
    void SetError(const char* message) noexcept
    {
        try {
            error = message;
        } catch (const std::bad_alloc&) {
        }
    }
};

// Runs the jobs pushed to it on worker threads, each with a context cloned from the
// optimizer's, and hands them back oldest first. Several images at once are coded
// on one thread each: the codec's own threads would only wait on each other.
// Without workers a job runs on the calling thread when it is taken. Called from
// one thread only.
class OvPDFOptimizer::EncodeQueue {
public:
    EncodeQueue(fz_context* ctx, int workers) : mContext(ctx)
    {
        for (int i = 0; i < workers; ++i) {
            fz_context* clone = fz_clone_context(ctx);
            if (!clone)
                break; // fewer workers, or none
            fz_set_error_callback(clone, nullptr, nullptr);
            fz_set_warning_callback(clone, nullptr, nullptr);
            mClones.push_back(clone);
        }
        for (fz_context* clone : mClones) {
            try {
                mWorkers.push_back(TernStartThread([this, clone] { Work(clone); }));
            } catch (const std::system_error&) {
                break; // fewer workers, or none
            }
        }
    }
    // Jobs still held must have been dropped by Clear.
    ~EncodeQueue()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mWork.notify_all();
        for (auto& worker : mWorkers)
            worker.join();
        for (fz_context* clone : mClones)
            fz_drop_context(clone);
    }
    EncodeQueue(const EncodeQueue&) = delete;
    EncodeQueue& operator=(const EncodeQueue&) = delete;

    // Jobs held before the oldest is written back: enough to keep every worker busy.
    size_t Capacity() const { return mWorkers.size() * 2; }
    size_t Size() const { return mJobs.size(); }

    // Takes ownership.
    void Push(ImageJob* job)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mJobs.push_back(job);
            if (!mWorkers.empty())
                mWaiting.push_back(job);
        }
        mWork.notify_one();
    }

    // The oldest job once run; it stays held until PopFront.
    ImageJob& Front()
    {
        ImageJob* front = mJobs.front();
        if (mWorkers.empty()) {
            if (!front->done) {
                front->Run(mContext, 1);
                front->done = true;
            }
            return *front;
        }
        std::unique_lock<std::mutex> lock(mMutex);
        mDone.wait(lock, [&] { return front->done; });
        return *front;
    }

    void PopFront()
    {
        ImageJob* job = mJobs.front();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mJobs.pop_front();
        }
        ImageJob::Drop(mContext, job);
    }

    // Drops every job held, after the ones under way have finished.
    void Clear()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mWaiting.clear();
        mDone.wait(lock, [&] { return mRunning == 0; });
        std::deque<ImageJob*> jobs;
        jobs.swap(mJobs);
        lock.unlock();
        for (ImageJob* job : jobs)
            ImageJob::Drop(mContext, job);
    }

private:
    void Work(fz_context* ctx)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            mWork.wait(lock, [&] { return mStopping || !mWaiting.empty(); });
            if (mWaiting.empty())
                return;
            ImageJob* job = mWaiting.front();
            mWaiting.pop_front();
            ++mRunning;
            lock.unlock();
            if (fz_pixmap* scaled = job->NewScaledPixmap(ctx))
                job->Encode(ctx, scaled, CodecThreads(static_cast<long long>(job->width) * job->height));
            lock.lock();
            --mRunning;
            job->done = true;
            mDone.notify_all();
        }
    }

    // One, unless the image is large and fewer jobs than workers are under way or
    // waiting: then the workers' share each, as one image alone is coded faster on
    // several threads.
    int CodecThreads(long long pixels)
    {
        if (pixels < kLargeImage)
            return 1;
        std::lock_guard<std::mutex> lock(mMutex);
        const size_t jobs = std::max<size_t>(1, static_cast<size_t>(mRunning) + mWaiting.size());
        return std::max(1, static_cast<int>(mWorkers.size() / jobs));
    }

    static constexpr long long kLargeImage = 512 * 512;

    fz_context* mContext;
    std::vector<fz_context*> mClones;
    std::vector<std::thread> mWorkers;
    std::mutex mMutex;
    std::condition_variable mWork;
    std::condition_variable mDone;
    std::deque<ImageJob*> mJobs;     // oldest first
    std::deque<ImageJob*> mWaiting; // not yet taken by a worker
    int mRunning = 0;
    bool mStopping = false;
};

OvPDFOptimizer::OvPDFOptimizer(int targetDpi, int quality) : mTargetDpi(targetDpi), mQuality(quality)
{
    mLocks = std::make_unique<ContextLocks>();
    fz_locks_context locks{mLocks.get(), ContextLocks::Lock, ContextLocks::Unlock};
    mContext = OvNewFzContext(FZ_STORE_UNLIMITED, &locks);
}

OvPDFOptimizer::~OvPDFOptimizer()
{
    mQueue.reset();
    if (mDocument)
        pdf_drop_document(mContext.get(), mDocument);
    ClearResolutions();
}

void OvPDFOptimizer::ClearResolutions()
{
    for (auto& entry : mResolutions)
        fz_drop_image(mContext.get(), entry.second.image);
    mResolutions.clear();
}

void OvPDFOptimizer::SetQuality(int quality)
{
    mQuality = quality;
}

void OvPDFOptimizer::SetThreads(int threads)
{
    mThreads = threads;
}

bool OvPDFOptimizer::Open(const std::wstring& path)
{
    if (mDocument) {
        pdf_drop_document(mContext.get(), mDocument);
        mDocument = nullptr;
    }
    ClearResolutions();
    if (!mContext.get())
        return false;
    OvScopedCLocale cLocale;
    mPath = path;
    mDocument = OvOpenPdfDocument(mContext.get(), path);
    return mDocument != nullptr;
}

const ImageResolution* OvPDFOptimizer::FindResolution(fz_image* image) const
{
    auto it = mResolutions.find(image);
    return it == mResolutions.end() ? nullptr : &it->second;
}

void OvPDFOptimizer::RecordImageResolution(fz_image* image, const fz_matrix& m)
{
    if (!image)
        return;
    const int xres = Resolution(image->w, m.a, m.b);
    const int yres = Resolution(image->h, m.c, m.d);
    auto it = mResolutions.find(image);
    if (it == mResolutions.end()) {
        mResolutions.emplace(image, ImageResolution{fz_keep_image(mContext.get(), image), xres, yres});
        return;
    }
    if (xres >= it->second.xres && yres >= it->second.yres)
        return;
    it->second.xres = xres;
    it->second.yres = yres;
}

bool OvPDFOptimizer::Optimize(const std::wstring& outputPath)
{
    if (!mDocument)
        return false;
    OvScopedCLocale cLocale;
    OvUTF8Conv utf8(outputPath.c_str(), kOvEncodingUTF8);
    if (!utf8.GetNarrow())
        return false;
    const char* output = utf8.GetNarrow();

    fz_context* ctx = mContext.get();
    const int threads = mThreads > 0 ? std::min(mThreads, kMaxThreads) : AvailableThreads();
    const int workers = threads > 1 ? threads : 0;
    if (!mQueue || mQueueWorkers != workers) {
        mQueue.reset();
        mQueue = std::make_unique<EncodeQueue>(ctx, workers);
        mQueueWorkers = workers;
    }
    EncodeQueue& queue = *mQueue;
    fz_device* device = nullptr;
    fz_page* page = nullptr;
    pdf_obj* obj = nullptr;
    bool saving = false;
    bool ok = true;
    // Declared outside the fz_try block: an error leaves it by a long jump, which runs no
    // destructor of what the block made.
    std::vector<int> images;
    fz_var(ok);
    fz_var(device);
    fz_var(page);
    fz_var(obj);
    fz_var(saving);
    fz_try(ctx)
    {
        ClearResolutions();
        // The image objects first: a document without any (a page of text and vector
        // art) needs no page scan, whose drawing loads every font of every page.
        const int xrefLength = pdf_xref_len(ctx, mDocument);
        for (int n = 1; n < xrefLength; ++n) {
            obj = pdf_load_object(ctx, mDocument, n);
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image)))
                images.push_back(n);
            pdf_drop_obj(ctx, obj);
            obj = nullptr;
        }
        if (!images.empty()) {
            device = NewResolutionDevice(ctx, this);
            const int pages = pdf_count_pages(ctx, mDocument);
            for (int i = 0; i < pages; ++i) {
                page = fz_load_page(ctx, &mDocument->super, i);
                fz_cookie cookie;
                std::memset(&cookie, 0, sizeof cookie);
                pdf_run_page(ctx, reinterpret_cast<pdf_page*>(page), device, fz_identity, &cookie);
                fz_drop_page(ctx, page);
                page = nullptr;
            }
            fz_close_device(ctx, device);
            fz_drop_device(ctx, device);
            device = nullptr;
        }
        for (int n : images)
            ProcessImage(n, &queue);
        WriteBackWhileAbove(&queue, 0);

        pdf_write_options options = pdf_default_write_options;
        options.do_garbage = 3;
        options.do_compress = 1;
        options.do_compress_images = 1;
        options.do_compress_fonts = 1;
        saving = true;
        pdf_save_document(ctx, mDocument, output, &options);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, obj);
        fz_drop_page(ctx, page);
        fz_drop_device(ctx, device);
        queue.Clear();
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    if (!ok && saving) {
        // A save that failed half-way leaves no broken copy behind.
        boost::system::error_code ec;
        fs::remove(fs::path(output), ec);
    }
    return ok;
}

void OvPDFOptimizer::ProcessImageObject(int objectNumber)
{
    ProcessImage(objectNumber, nullptr);
}

void OvPDFOptimizer::RecompressImage(pdf_obj* reference, pdf_obj* dictionary, fz_image* image)
{
    Recompress(reference, dictionary, image, nullptr);
}

void OvPDFOptimizer::ProcessImage(int objectNumber, EncodeQueue* queue)
{
    fz_context* ctx = mContext.get();
    pdf_obj* ref = nullptr;
    fz_image* image = nullptr;
    fz_var(ref);
    fz_var(image);
    fz_try(ctx)
    {
        ref = pdf_new_indirect(ctx, mDocument, objectNumber, 0);
        pdf_obj* dict = pdf_resolve_indirect(ctx, ref);
        image = pdf_load_image(ctx, mDocument, ref);
        if (image->mask) {
            if (!image->mask->colorspace)
                image->mask->colorspace = fz_keep_colorspace(ctx, fz_device_gray(ctx));
            pdf_obj* maskEntry = pdf_dict_get(ctx, dict, PDF_NAME(SMask));
            if (!maskEntry)
                maskEntry = pdf_dict_get(ctx, dict, PDF_NAME(Mask));
            if (pdf_is_dict(ctx, maskEntry))
                Recompress(maskEntry, pdf_resolve_indirect(ctx, maskEntry), image->mask, queue);
        }
        if (image->bpc == 8)
            Recompress(ref, dict, image, queue);
    }
    fz_always(ctx)
    {
        fz_drop_image(ctx, image);
        pdf_drop_obj(ctx, ref);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

void OvPDFOptimizer::Recompress(pdf_obj* reference, pdf_obj* dictionary, fz_image* image, EncodeQueue* queue)
{
    ImageJob* job = NewImageJob(reference, dictionary, image);
    if (!job)
        return;
    if (queue) {
        queue->Push(job);
        WriteBackWhileAbove(queue, queue->Capacity());
        return;
    }
    // Alone: the codec may use threads of its own.
    fz_context* ctx = mContext.get();
    job->Run(ctx, 0);
    fz_try(ctx)
    {
        WriteBack(*job);
    }
    fz_always(ctx)
    {
        ImageJob::Drop(ctx, job);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

void OvPDFOptimizer::WriteBackWhileAbove(EncodeQueue* queue, size_t pending)
{
    while (queue->Size() > pending) {
        WriteBack(queue->Front());
        queue->PopFront();
    }
}

OvPDFOptimizer::ImageJob* OvPDFOptimizer::NewImageJob(pdf_obj* reference, pdf_obj* dictionary, fz_image* image)
{
    fz_context* ctx = mContext.get();
    // A stencil mask is 1-bit by definition; it keeps its stream.
    if (pdf_to_bool(ctx, pdf_dict_get(ctx, dictionary, PDF_NAME(ImageMask))))
        return nullptr;
    const ImageResolution* found = FindResolution(image);
    if (!found)
        return nullptr;
    const int m = std::min(found->xres, found->yres);
    if (!(m > mTargetDpi) || m == 0 || mTargetDpi == 0)
        return nullptr;
    auto* job = new (std::nothrow) ImageJob;
    if (!job)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    job->reference = pdf_keep_obj(ctx, reference);
    job->dictionary = pdf_keep_obj(ctx, dictionary);
    job->image = fz_keep_image(ctx, image);
    job->resolution = m;
    job->targetDpi = mTargetDpi;
    job->quality = mQuality;
    return job;
}

void OvPDFOptimizer::WriteBack(const ImageJob& job)
{
    fz_context* ctx = mContext.get();
    if (job.failed)
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", job.error.c_str());
    if (job.keep)
        return;
    fz_buffer* buffer = nullptr;
    fz_buffer* original = nullptr;
    fz_var(buffer);
    fz_var(original);
    fz_try(ctx)
    {
        // A stream that would not shrink is not worth its fewer pixels: the image keeps
        // its own, resolution included.
        original = pdf_load_raw_stream(ctx, job.reference);
        if (job.blob.size < fz_buffer_storage(ctx, original, nullptr)) {
            pdf_obj* dictionary = job.dictionary;
            buffer = fz_new_buffer_from_copied_data(ctx, job.blob.data, job.blob.size);
            pdf_dict_del(ctx, dictionary, PDF_NAME(Decode));
            pdf_dict_del(ctx, dictionary, PDF_NAME(DecodeParms));
            pdf_dict_put_int(ctx, dictionary, PDF_NAME(Width), job.width);
            pdf_dict_put_int(ctx, dictionary, PDF_NAME(Height), job.height);
            pdf_dict_put(ctx, dictionary, PDF_NAME(ColorSpace), job.gray ? PDF_NAME(DeviceGray) : PDF_NAME(DeviceRGB));
            pdf_dict_put(ctx, dictionary, PDF_NAME(Filter), PDF_NAME(JPXDecode));
            pdf_dict_put_int(ctx, dictionary, PDF_NAME(BitsPerComponent), 8);
            pdf_update_stream(ctx, mDocument, job.reference, buffer, 1);
            pdf_dict_put_int(ctx, dictionary, PDF_NAME(Length), static_cast<int64_t>(job.blob.size));
        }
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, original);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}
