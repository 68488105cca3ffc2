// A value wrapper of one page: its reference (the document's database and the page's UID).
// Copying copies the reference; the wrapper owns nothing. A page that is gone, or a null
// page, answers with empty results (0, empty text, the null reference, outputs unchanged,
// nothing appended). Lengths in points. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <cstdint>
#include <string>

class KdPage {
public:
    KdPage() = default;
    explicit KdPage(const host::UIDRef& page) : mPage(page) {}
    KdPage(const KdPage&) = default;
    KdPage& operator=(const KdPage&) = default;
    virtual ~KdPage() = default;

    const host::UIDRef& GetUIDRef() const { return mPage; }
    // False for a null reference or one naming no live page.
    bool IsValid() const;
    // The page's database with its root UID.
    host::UIDRef GetDocumentRef() const;
    // The spread holding the page; null when none.
    host::UIDRef GetSpreadRef() const;
    // 1-based position in the document's page list; 0 without page list.
    int32_t GetPageIndex() const;
    // The folio text as an integer; 0 (and one error line in the log) when it is not one.
    int32_t GetFolioNumber() const;
    // The folio text as the page's name.
    std::wstring GetPageName() const;
    // Size of the page's bounds in its own coordinates.
    void GetSize(double& width, double& height) const;
    // The bounds in spread coordinates.
    void GetBounds(double& left, double& top, double& width, double& height) const;
    // Width and height inside the margins.
    void GetLiveAreaSize(double& width, double& height) const;
    // Top-left corner of the margin area in spread coordinates.
    host::PMPoint GetMarginOrigin() const;
    // 0 unknown, 1 single page, 2 right page, 3 left page.
    int32_t GetPagePosition() const;

    // Exports the page alone to `pdfPath` with the session's preset of that name (case
    // ignored; the first of two that differ only in case). `width` and `height` (either may
    // be null) receive the document's page size first, also when the export then fails.
    // `items` (optional) are left out of the PDF and given back their state afterwards.
    // `documentText` is the PDF's title. A missing preset writes nothing and is logged;
    // true when the export succeeded.
    [[nodiscard]] static bool ExportPdf(const KdPage& page, const std::wstring& pdfPath,
                                        const std::wstring& presetName, double* width, double* height,
                                        const host::UIDList* items, const std::wstring& documentText);
    // Deletes the page with one host command; true when it succeeded.
    [[nodiscard]] bool Delete();
    // Appends the items lying on the page, the children of items the host does not keep
    // whole (all children with `nested`), and the inline items of the document's stories
    // (and their tables' cells) whose owning page is this page.
    void CollectPageItems(host::UIDList& out, bool nested) const;

protected:
    host::UIDRef mPage;
};
