#pragma once
#include <string>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

// Opens the PDF at a wide path with the given context; null when the file is
// missing or the library refuses it. The caller drops the document.
pdf_document* OvOpenPdfDocument(fz_context* ctx, const std::wstring& path);
