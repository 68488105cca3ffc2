#pragma once
// Joins pages of PDF files into one PDF, carrying their page labels over, so that the
// joined PDF shows the page numbers of its sources. One thread at a time; the object's
// MuPDF context is its own. Numbers are written in the "C" locale of the calling thread
// only (the process-wide locale is never touched).
#include "OvFzContext.h"

#include <string>

extern "C" {
#include <mupdf/pdf.h>
}

class OvPDFDocument {
public:
    // Makes the context (store limit 256 MiB); no document is open.
    OvPDFDocument();
    // Drops the open document, then the context.
    virtual ~OvPDFDocument();
    OvPDFDocument(const OvPDFDocument&) = delete;
    OvPDFDocument& operator=(const OvPDFDocument&) = delete;

    // Drops the open document and opens the PDF at `path`; true when one is open afterwards.
    [[nodiscard]] bool Open(const std::wstring& path);

    // Appends page `index` of the PDF at `path` after the last page. The document gets a
    // page-label tree when it has none ([0 <</S/D/St 1>>]); the new page takes the label
    // the source gives that page (a source without labels: decimal, starting at index + 1;
    // a source whose labels have no number tree: no entry). False, with the document as it
    // was, when no document is open, the file or page is missing or the library fails.
    [[nodiscard]] bool AppendPage(const std::wstring& path, int index);

    // Writes the document to `path`, dropping unreferenced objects, renumbering and merging
    // duplicates. False when no document is open or the library fails.
    [[nodiscard]] bool Save(const std::wstring& path);

    // For inspection: the open document, or null.
    pdf_document* GetDocument() const { return mDocument; }
    fz_context* GetContext() const { return mContext.get(); }

private:
    void DropDocument();

    pdf_document* mDocument = nullptr;
    OvFzContextPtr mContext;
};
