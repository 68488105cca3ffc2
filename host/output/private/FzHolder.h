// Scoped holders of MuPDF objects. Private to the output library.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <utility>

namespace host {

// Owns one reference to a MuPDF object of type T and drops it with `Drop` when it goes
// out of scope. MuPDF unwinds with longjmp, so a holder is declared outside every
// fz_try block; code inside one fills it through Out() or works on get().
template <class T, auto Drop>
class FzHolder {
public:
    explicit FzHolder(fz_context* ctx, T* adopted = nullptr) : mCtx(ctx), mP(adopted) {}
    FzHolder(FzHolder&& o) noexcept : mCtx(o.mCtx), mP(std::exchange(o.mP, nullptr)) {}
    FzHolder& operator=(FzHolder&& o) noexcept
    {
        std::swap(mCtx, o.mCtx);
        std::swap(mP, o.mP);
        return *this;
    }
    FzHolder(const FzHolder&) = delete;
    FzHolder& operator=(const FzHolder&) = delete;
    ~FzHolder()
    {
        if (mP) Drop(mCtx, mP);
    }

    T* get() const { return mP; }
    T* operator->() const { return mP; }
    explicit operator bool() const { return mP != nullptr; }

    // Where a MuPDF call stores a new reference for the holder to own; drops what it
    // held before.
    T** Out()
    {
        if (mP) Drop(mCtx, std::exchange(mP, nullptr));
        return &mP;
    }

private:
    fz_context* mCtx;
    T* mP;
};

using FzPath = FzHolder<fz_path, fz_drop_path>;
using FzStrokeState = FzHolder<fz_stroke_state, fz_drop_stroke_state>;
using FzText = FzHolder<fz_text, fz_drop_text>;
using FzFont = FzHolder<fz_font, fz_drop_font>;
using FzImage = FzHolder<fz_image, fz_drop_image>;
using FzBuffer = FzHolder<fz_buffer, fz_drop_buffer>;
using FzDocument = FzHolder<fz_document, fz_drop_document>;
using FzPage = FzHolder<fz_page, fz_drop_page>;
using FzDevice = FzHolder<fz_device, fz_drop_device>;
using FzPixmap = FzHolder<fz_pixmap, fz_drop_pixmap>;
using PdfDocument = FzHolder<pdf_document, pdf_drop_document>;
using PdfObj = FzHolder<pdf_obj, pdf_drop_obj>;

} // namespace host
