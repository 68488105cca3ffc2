// A value wrapper of one page: its reference (the document's database and the page's UID).
// Copying copies the reference; the wrapper owns nothing. A page that is gone, or a null
// page, answers with empty results (0, empty text, the null reference, outputs unchanged,
// nothing appended). Lengths in points. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <cstdint>
#include <string>
#include <vector>

class KdPageItem;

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

    // Template copies (KdPageTemplates.cpp). Layer memory of a copy, one entry per copied
    // item that lies on a layer: `names` each layer name once (first met walking the items
    // from the last), `indexes` the item's layer name in `names`, `flags` 1 when the item
    // lies in the second part of its layer.
    // Copies the items (of this page's document) to the clipboard; `origin` becomes this
    // page's margin origin. False for an empty list or a failed copy.
    [[nodiscard]] bool CopyItemsToClipboard(host::PMPoint& origin, const host::UIDList& items,
                                            std::vector<std::wstring>& names, std::vector<int32_t>& indexes,
                                            std::vector<int32_t>& flags) const;
    // Pastes the clipboard onto this page (the first document layer) keeping each item's
    // distance from the margin origin, then moves each pasted item to the layer of its
    // recorded name when this document has one (and its part), its lock kept. `pasted`
    // becomes the pasted items. False, nothing pasted, for an empty clipboard or a failed
    // paste.
    [[nodiscard]] bool PasteItems(host::PMPoint sourceOrigin, host::UIDList& pasted,
                                  const std::vector<std::wstring>& names, const std::vector<int32_t>& indexes,
                                  const std::vector<int32_t>& flags) const;

    // Advert frames (KdPageFrames.cpp). x and y are offsets from the margin origin
    // (`fromMargins`) or from the page's top left, in spread coordinates.
    // An empty graphic frame on the first document layer; the null item when it cannot be made.
    KdPageItem CreateFrame(double x, double y, double width, double height, bool fromMargins) const;
    // Moves the item's top left to (x, y) and gives it that width and height.
    void MoveResizeItem(double x, double y, double width, double height, const KdPageItem& item,
                        bool fromMargins) const;

protected:
    host::UIDRef mPage;
};
