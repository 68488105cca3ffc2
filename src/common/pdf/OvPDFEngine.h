#pragma once
// Shows the pages of one PDF file: page sizes, and the visible part of a page
// painted at a zoom factor into a JUCE graphics context.
#include "OvFzContext.h"

#include <string>
#include <vector>

typedef struct fz_context fz_context;
typedef struct fz_page fz_page;
typedef struct fz_display_list fz_display_list;
typedef struct pdf_document pdf_document;

namespace juce {
class Graphics;
template <typename ValueType> class Rectangle;
} // namespace juce

class OvPDFEngine {
public:
    OvPDFEngine();
    virtual ~OvPDFEngine();
    OvPDFEngine(const OvPDFEngine&) = delete;
    OvPDFEngine& operator=(const OvPDFEngine&) = delete;

    void SetFolder(const std::wstring& folder);
    // Opens folder/fileName; with deleteOnClose the file is removed when the document closes.
    [[nodiscard]] bool Open(const std::wstring& fileName, bool deleteOnClose);
    void Close();

    int GetPageCount();
    // Page numbers count from 1. The page and its display list are loaded once and
    // cached until Close; null for a page that does not exist or cannot be loaded.
    fz_page* GetPage(int pageNumber, fz_display_list** displayList = nullptr);
    // Size in points, unscaled; 0 x 0 without the page.
    void GetPageSize(int pageNumber, double& width, double& height);
    void GetZoomedPageSize(int pageNumber, double& width, double& height);
    void SetZoom(double x, double y);

    // Paints the part of the page inside clip (corner form, the context's coordinates)
    // with the page's top-left corner at (x, y). True also when nothing overlaps.
    [[nodiscard]] bool DrawPage(juce::Graphics& g, int x, int y, const juce::Rectangle<int>& clip, int pageNumber);

private:
    std::wstring FullPath() const;

    OvFzContextPtr mContext;  // declared first: dropped after everything made with it
    pdf_document* mDocument = nullptr;
    fz_page** mPages = nullptr;
    fz_display_list** mDisplayLists = nullptr;
    int mPageCount = 0;
    double mZoomX = 1.0;
    double mZoomY = 1.0;
    std::wstring mFolder;
    std::wstring mFileName;
    bool mDeleteOnClose = false;
    bool mOpen = false;
    // Pages handed out whose display list could not be built; dropped at Close.
    std::vector<fz_page*> mUncachedPages;
};
