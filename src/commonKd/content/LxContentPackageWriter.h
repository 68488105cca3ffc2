// The content-package writer that LxDocument::ExportContent drives: it collects a
// document's items (the stories), writes the layout part that refers to the package's PDF,
// names the items the PDF must not show, and packs content XML, style XML, the PDF (when
// present) and the preview files into one zip file.
// Main thread only.
#pragma once

#include "core/HostIds.h"

#include <string>

class LxDocument;

class LxContentPackageWriter {
public:
    virtual ~LxContentPackageWriter() = default;

    // Walks the document's content; from here on the writer describes `document`.
    virtual void CollectItems(const LxDocument& document) = 0;
    // Writes the layout part; `pdfName` is the PDF's file name (no folder).
    virtual void WriteLayout(const std::wstring& pdfName) = 0;
    // The page items the PDF must not show (valid after WriteLayout).
    virtual const host::UIDList& GetHiddenItems() const = 0;
    // Writes the package; the PDF is packed only when `pdfPath` exists. False when the
    // package was not written (a partial file is removed).
    [[nodiscard]] virtual bool WritePackage(const std::wstring& packagePath, const std::wstring& pdfPath) = 0;
    // Removes the temporary preview files the writer made.
    virtual void DeleteTempFiles() = 0;
};
