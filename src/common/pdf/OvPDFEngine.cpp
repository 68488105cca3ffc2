/*
 * Opens one PDF through MuPDF, turns its pages into display lists on first use and paints the
 * visible part of a page into a JUCE graphics context. Open sizes two parallel arrays, one slot
 * per page, and GetPage fills them on demand. GetPageSize and DrawPage both go through GetPage, so
 * neither needs a page loaded beforehand. Zoom is applied only when sizes are reported or a page
 * is painted, so changing it leaves the cached lists valid. MuPDF errors are caught inside each
 * method and come back as false, zero or null.
 */
#include "OvPDFEngine.h"

#include "OvFzContext.h"
#include "OvMuPdf.h"
#include "OvScopedCLocale.h"
#include "OvUTF8Conv.h"

#include <cstring>

#include <boost/filesystem.hpp>

#include <juce_graphics/juce_graphics.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace fs = boost::filesystem;

namespace {

constexpr size_t kStoreLimit = 268435456; // 256 MiB

} // namespace

OvPDFEngine::OvPDFEngine() : mContext(OvNewFzContext(kStoreLimit)) {}

OvPDFEngine::~OvPDFEngine()
{
    // Runs while mContext is still alive, since the pages, lists and document are all released
    // through it.
    Close();
}

void OvPDFEngine::SetFolder(const std::wstring& folder)
{
    mFolder = folder;
}

// Joins folder and file with one slash: "/a" and "\b.pdf" give "/a/b.pdf", as do "/a/" and
// "b.pdf". An empty folder leaves a name without a leading slash as it is.
std::wstring OvPDFEngine::FullPath() const
{
    if (!mFileName.empty() && (mFileName[0] == L'/' || mFileName[0] == L'\\'))
        return mFolder + L"/" + mFileName.substr(1);
    if (mFolder.empty() || mFolder.back() == L'/')
        return mFolder + mFileName;
    return mFolder + L"/" + mFileName;
}

bool OvPDFEngine::Open(const std::wstring& fileName, bool deleteOnClose)
{
    // Must come before the members below are overwritten: Close finds the file to delete from the
    // previous name and flag.
    Close();
    if (!mContext.get())
        return false;
    mDeleteOnClose = deleteOnClose;
    OvScopedCLocale cLocale;
    mFileName = fileName;

    pdf_document* doc = OvOpenPdfDocument(mContext.get(), FullPath());
    if (!doc)
        return false;
    mDocument = doc;
    // Set only once a document exists, so a file that failed to open is not deleted by Close.
    mOpen = true;

    bool ok = true;
    fz_try(mContext.get())
    {
        mPageCount = pdf_count_pages(mContext.get(), mDocument);
        // Zeroed slots mean "not loaded yet", which GetPage tests for and which Close can pass to
        // the drop functions, as these accept null.
        mPages = static_cast<fz_page**>(fz_calloc(mContext.get(), mPageCount > 0 ? mPageCount : 1, sizeof(fz_page*)));
        mDisplayLists = static_cast<fz_display_list**>(
            fz_calloc(mContext.get(), mPageCount > 0 ? mPageCount : 1, sizeof(fz_display_list*)));
    }
    fz_catch(mContext.get())
    {
        // The document stays open here although Open returns false; the next Close releases it and
        // still honours deleteOnClose. GetPage returns null as long as either array is missing.
        ok = false;
    }
    return ok;
}

void OvPDFEngine::Close()
{
    // Pages and lists go before the document they came from. Pointers are nulled and mOpen is
    // cleared, so a second call does nothing.
    if (mPages) {
        for (int i = 0; i < mPageCount; ++i)
            fz_drop_page(mContext.get(), mPages[i]);
        fz_free(mContext.get(), mPages);
        mPages = nullptr;
    }
    if (mDisplayLists) {
        for (int i = 0; i < mPageCount; ++i)
            fz_drop_display_list(mContext.get(), mDisplayLists[i]);
        fz_free(mContext.get(), mDisplayLists);
        mDisplayLists = nullptr;
    }
    for (fz_page* page : mUncachedPages)
        fz_drop_page(mContext.get(), page);
    mUncachedPages.clear();
    if (mDocument) {
        pdf_drop_document(mContext.get(), mDocument);
        mDocument = nullptr;
    }
    // Comes after the document is dropped, so the file is no longer in use by it. A removal error
    // lands in ec and is ignored.
    if (mOpen && mDeleteOnClose) {
        const std::wstring path = FullPath();
        OvUTF8Conv utf8(path.c_str(), kOvEncodingUTF8);
        boost::system::error_code ec;
        if (utf8.GetNarrow() && fs::exists(fs::path(utf8.GetNarrow()), ec))
            fs::remove(fs::path(utf8.GetNarrow()), ec);
    }
    mOpen = false;
}

int OvPDFEngine::GetPageCount()
{
    if (!mDocument)
        return 0;
    int count = 0;
    // Keeps the value reliable after the long jump with which MuPDF leaves a failing fz_try block.
    fz_var(count);
    fz_try(mContext.get())
    {
        count = pdf_count_pages(mContext.get(), mDocument);
    }
    fz_catch(mContext.get())
    {
        count = 0;
    }
    return count;
}

fz_page* OvPDFEngine::GetPage(int pageNumber, fz_display_list** displayList)
{
    if (!mPages || !mDisplayLists || !mDocument || pageNumber < 1 || pageNumber > mPageCount)
        return nullptr;
    const int i = pageNumber - 1;
    // Null until the page has been cached, so the caller also gets null when building the list
    // fails below.
    if (displayList)
        *displayList = mDisplayLists[i];
    if (mPages[i])
        return mPages[i];

    OvScopedCLocale cLocale;
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;
    fz_device* device = nullptr;
    fz_var(page);
    fz_var(list);
    fz_var(device);
    fz_try(mContext.get())
    {
        page = fz_load_page(mContext.get(), &mDocument->super, i);
        const fz_rect bounds = fz_bound_page(mContext.get(), page);
        list = fz_new_display_list(mContext.get(), bounds);
        device = fz_new_list_device(mContext.get(), list);
        fz_cookie cookie;
        std::memset(&cookie, 0, sizeof cookie);
        pdf_run_page(mContext.get(), reinterpret_cast<pdf_page*>(page), device, fz_identity, &cookie);
        fz_close_device(mContext.get(), device);
        fz_drop_device(mContext.get(), device);
        // Stops the catch block from dropping the device a second time.
        device = nullptr;
        // Both slots are filled together and only after the list is complete; a cached page
        // therefore has its list.
        mDisplayLists[i] = list;
        mPages[i] = page;
        if (displayList)
            *displayList = list;
    }
    fz_catch(mContext.get())
    {
        // A page that loaded but could not be recorded is still returned, so its size can be read,
        // while DrawPage refuses it for want of a list. Its slot stays empty, and the next call
        // tries again.
        fz_drop_device(mContext.get(), device);
        fz_drop_display_list(mContext.get(), list);
        if (page)
            mUncachedPages.push_back(page);
    }
    return page;
}

void OvPDFEngine::GetPageSize(int pageNumber, double& width, double& height)
{
    width = 0;
    height = 0;
    fz_page* page = GetPage(pageNumber);
    if (!page)
        return;
    fz_rect bounds = fz_empty_rect;
    fz_try(mContext.get())
    {
        bounds = fz_bound_page(mContext.get(), page);
    }
    fz_catch(mContext.get())
    {
        return;
    }
    width = std::abs(static_cast<double>(bounds.x1) - bounds.x0);
    height = std::abs(static_cast<double>(bounds.y1) - bounds.y0);
}

void OvPDFEngine::GetZoomedPageSize(int pageNumber, double& width, double& height)
{
    GetPageSize(pageNumber, width, height);
    // At zoom 1.5, a page of 612 x 792 points gives 918 x 1188. A missing page stays 0 x 0.
    width *= mZoomX;
    height *= mZoomY;
}

void OvPDFEngine::SetZoom(double x, double y)
{
    mZoomX = x;
    mZoomY = y;
}

bool OvPDFEngine::DrawPage(juce::Graphics& g, int x, int y, const juce::Rectangle<int>& clip, int pageNumber)
{
    fz_display_list* list = nullptr;
    fz_page* page = GetPage(pageNumber, &list);
    if (!page || !list)
        return false;

    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    fz_irect area = fz_empty_irect;
    fz_var(pixmap);
    fz_var(device);
    bool ok = true;
    fz_try(mContext.get())
    {
        const fz_rect bounds = fz_bound_page(mContext.get(), page);
        const fz_matrix ctm = fz_make_matrix(static_cast<float>(mZoomX), 0, 0, static_cast<float>(mZoomY), 0,
                                             bounds.y0);
        area = fz_round_rect(fz_transform_rect(bounds, ctm));
        // Clipping happens in the context's coordinates, then the result moves back to page
        // coordinates. A 612 x 792 page at zoom 1, placed at (10, 20) with a clip from (0, 0) to
        // (200, 100), becomes (10, 20)-(200, 100), then (0, 0)-(190, 80): only 190 x 80 pixels are
        // rendered.
        area = fz_translate_irect(area, x, y);
        const fz_irect clipRect = fz_make_irect(clip.getX(), clip.getY(), clip.getRight(), clip.getBottom());
        area = fz_intersect_irect(area, clipRect);
        area = fz_translate_irect(area, -x, -y);
        if (area.x0 < area.x1 && area.y0 < area.y1) {
            pixmap = fz_new_pixmap_with_bbox(mContext.get(), fz_device_bgr(mContext.get()), area, nullptr, 1);
            // Fills with opaque white, the paper colour, because a PDF page need not paint its own
            // background.
            fz_clear_pixmap_with_value(mContext.get(), pixmap, 255);
            device = fz_new_draw_device(mContext.get(), fz_identity, pixmap);
            fz_cookie cookie;
            std::memset(&cookie, 0, sizeof cookie);
            fz_run_display_list(mContext.get(), list, device, ctm, fz_infinite_rect, &cookie);
            fz_close_device(mContext.get(), device);
        }
    }
    fz_always(mContext.get())
    {
        fz_drop_device(mContext.get(), device);
    }
    fz_catch(mContext.get())
    {
        ok = false;
    }
    // Reached after an error, returning false, or when nothing overlaps the clip, returning true
    // with no pixmap made.
    if (!ok || !pixmap) {
        fz_drop_pixmap(mContext.get(), pixmap);
        return ok;
    }

    const int w = fz_pixmap_width(mContext.get(), pixmap);
    const int h = fz_pixmap_height(mContext.get(), pixmap);
    const int n = fz_pixmap_components(mContext.get(), pixmap);
    const ptrdiff_t stride = fz_pixmap_stride(mContext.get(), pixmap);
    const unsigned char* samples = fz_pixmap_samples(mContext.get(), pixmap);
    {
        juce::Image image(juce::Image::ARGB, w, h, true);
        {
            // Scoped so that the pixel access ends before the image is drawn. Rows are copied
            // singly because the two line strides may differ.
            juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
            // BGRA bytes of the pixmap are the byte order of JUCE's ARGB pixels.
            for (int row = 0; row < h; ++row)
                std::memcpy(data.getLinePointer(row), samples + row * stride, static_cast<size_t>(w) * n);
        }
        g.saveState();
        // Keeps an opacity set earlier on the context from fading the page; restoreState brings
        // the caller's setting back.
        g.setOpacity(1.0f);
        // The area is relative to the page corner, so adding x and y puts the cut-out back in its
        // place: (0, 0) lands on (10, 20) in the example above.
        g.drawImageAt(image, x + area.x0, y + area.y0, false);
        g.restoreState();
    }
    fz_drop_pixmap(mContext.get(), pixmap);
    return true;
}
