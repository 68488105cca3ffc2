/*
 * Opens a PDF through MuPDF after checking that the path converts to UTF-8 and exists, and turns a
 * failure into null.
 */
#include "OvMuPdf.h"

#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>

pdf_document* OvOpenPdfDocument(fz_context* ctx, const std::wstring& path)
{
    if (!ctx)
        return nullptr;
    OvUTF8Conv utf8(path.c_str(), kOvEncodingUTF8);
    if (!utf8.GetNarrow())
        return nullptr;
    boost::system::error_code ec;
    if (!boost::filesystem::exists(boost::filesystem::status(boost::filesystem::path(utf8.GetNarrow()), ec)) || ec)
        return nullptr;

    pdf_document* doc = nullptr;
    // doc is assigned inside fz_try, which unwinds by longjmp; fz_var keeps its value defined
    // afterwards.
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, utf8.GetNarrow());
    }
    fz_catch(ctx)
    {
        doc = nullptr;
    }
    return doc;
}
