#include "OvPDFOptimizer.h"

#include "OvJpeg2000.h"
#include "OvMuPdf.h"
#include "OvScopedCLocale.h"
#include "OvUTF8Conv.h"

#include <climits>
#include <cmath>
#include <cstring>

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

} // namespace

OvPDFOptimizer::OvPDFOptimizer(int targetDpi, int quality)
    : mContext(OvNewFzContext(FZ_STORE_UNLIMITED)), mTargetDpi(targetDpi), mQuality(quality)
{
}

OvPDFOptimizer::~OvPDFOptimizer()
{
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

bool OvPDFOptimizer::Open(const std::wstring& path)
{
    if (mDocument) {
        pdf_drop_document(mContext.get(), mDocument);
        mDocument = nullptr;
    }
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
    fz_device* device = nullptr;
    fz_page* page = nullptr;
    pdf_obj* obj = nullptr;
    bool saving = false;
    bool ok = true;
    fz_var(ok);
    fz_var(device);
    fz_var(page);
    fz_var(obj);
    fz_var(saving);
    fz_try(ctx)
    {
        ClearResolutions();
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

        const int xrefLength = pdf_xref_len(ctx, mDocument);
        for (int n = 1; n < xrefLength; ++n) {
            obj = pdf_load_object(ctx, mDocument, n);
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image)))
                ProcessImageObject(n);
            pdf_drop_obj(ctx, obj);
            obj = nullptr;
        }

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
                RecompressImage(maskEntry, pdf_resolve_indirect(ctx, maskEntry), image->mask);
        }
        if (image->bpc == 8)
            RecompressImage(ref, dict, image);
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

void OvPDFOptimizer::RecompressImage(pdf_obj* reference, pdf_obj* dictionary, fz_image* image)
{
    fz_context* ctx = mContext.get();
    // A stencil mask is 1-bit by definition; it keeps its stream.
    if (pdf_to_bool(ctx, pdf_dict_get(ctx, dictionary, PDF_NAME(ImageMask))))
        return;
    const ImageResolution* found = FindResolution(image);
    if (!found)
        return;
    const int m = std::min(found->xres, found->yres);
    if (!(m > mTargetDpi) || m == 0 || mTargetDpi == 0)
        return;

    fz_pixmap* decoded = nullptr;
    fz_pixmap* converted = nullptr;
    fz_pixmap* scaled = nullptr;
    fz_buffer* buffer = nullptr;
    fz_buffer* original = nullptr;
    OvJp2Blob blob;
    fz_var(decoded);
    fz_var(converted);
    fz_var(scaled);
    fz_var(buffer);
    fz_var(original);
    fz_try(ctx)
    {
        decoded = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        fz_colorspace* cs = fz_pixmap_colorspace(ctx, decoded);
        if (cs) {
            const bool gray = std::strcmp(fz_colorspace_name(ctx, cs), "DeviceGray") == 0;
            fz_colorspace* target = gray ? fz_device_gray(ctx) : fz_device_rgb(ctx);
            const bool alpha = fz_pixmap_alpha(ctx, decoded) != 0;
            fz_pixmap* source = decoded;
            if (cs != target) {
                converted = fz_convert_pixmap(ctx, decoded, target, nullptr, nullptr, fz_default_color_params, 1);
                source = converted;
            }
            const int w = fz_pixmap_width(ctx, source);
            const int h = fz_pixmap_height(ctx, source);
            // At least one pixel on each axis, however small the placement.
            const int newW = std::max(1, static_cast<int>(static_cast<long long>(mTargetDpi) * w / m));
            const int newH = std::max(1, static_cast<int>(static_cast<long long>(mTargetDpi) * h / m));
            scaled = fz_scale_pixmap(ctx, source, 0, 0, static_cast<float>(newW), static_cast<float>(newH), nullptr);
            if (!scaled)
                fz_throw(ctx, FZ_ERROR_GENERIC, "cannot scale image");

            const int sw = fz_pixmap_width(ctx, scaled);
            const int sh = fz_pixmap_height(ctx, scaled);
            const int n = fz_pixmap_components(ctx, scaled);
            const ptrdiff_t stride = fz_pixmap_stride(ctx, scaled);
            if (stride != static_cast<ptrdiff_t>(sw) * n)
                fz_throw(ctx, FZ_ERROR_GENERIC, "unexpected pixmap layout");
            char message[256] = "";
            bool encoded;
            {
                std::string error;
                encoded = OvEncodeJp2(fz_pixmap_samples(ctx, scaled), sw, sh, n, alpha, mQuality, &blob, &error);
                if (!encoded)
                    std::snprintf(message, sizeof message, "%s", error.c_str());
            }
            if (!encoded)
                fz_throw(ctx, FZ_ERROR_GENERIC, "JPEG 2000 error: %s", message);

            // A stream that would not shrink is not worth its fewer pixels: the image keeps
            // its own, resolution included.
            original = pdf_load_raw_stream(ctx, reference);
            if (blob.size < fz_buffer_storage(ctx, original, nullptr)) {
                buffer = fz_new_buffer_from_copied_data(ctx, blob.data, blob.size);
                pdf_dict_del(ctx, dictionary, PDF_NAME(Decode));
                pdf_dict_del(ctx, dictionary, PDF_NAME(DecodeParms));
                pdf_dict_put_int(ctx, dictionary, PDF_NAME(Width), sw);
                pdf_dict_put_int(ctx, dictionary, PDF_NAME(Height), sh);
                pdf_dict_put(ctx, dictionary, PDF_NAME(ColorSpace),
                             gray ? PDF_NAME(DeviceGray) : PDF_NAME(DeviceRGB));
                pdf_dict_put(ctx, dictionary, PDF_NAME(Filter), PDF_NAME(JPXDecode));
                pdf_dict_put_int(ctx, dictionary, PDF_NAME(BitsPerComponent), 8);
                pdf_update_stream(ctx, mDocument, reference, buffer, 1);
                pdf_dict_put_int(ctx, dictionary, PDF_NAME(Length), static_cast<int64_t>(blob.size));
            }
        }
    }
    fz_always(ctx)
    {
        OvFreeJp2Blob(&blob);
        fz_drop_buffer(ctx, original);
        fz_drop_buffer(ctx, buffer);
        fz_drop_pixmap(ctx, scaled);
        fz_drop_pixmap(ctx, converted);
        fz_drop_pixmap(ctx, decoded);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}
