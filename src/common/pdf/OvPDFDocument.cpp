/*
 * Builds a PDF by copying single pages from other files onto the end of an open document. Open
 * loads the target, AppendPage grafts one page and its page label from a source file, and Save
 * writes the result; the latter two return false while no document is open. They share one MuPDF
 * context, and MuPDF exceptions are caught before they leave these methods and come out as false.
 */
#include "OvPDFDocument.h"

#include "OvMuPdf.h"
#include "OvScopedCLocale.h"
#include "OvUTF8Conv.h"

#include <cstddef>
#include <string>

namespace ovpdfdocument {

constexpr std::size_t kJoinStoreLimit = 0x10000000; // 256 MiB

std::string NarrowPath(const std::wstring& path)
{
    OvUTF8Conv utf8(path.c_str(), kOvEncodingUTF8);
    return utf8.GetNarrow() ? std::string(utf8.GetNarrow()) : std::string();
}

// The catalog's label number tree, made ([0 <</S/D/St 1>>]) when the catalog has none.
pdf_obj* EnsurePageLabels(fz_context* ctx, pdf_document* doc)
{
    // Must run inside the caller's fz_try, since the MuPDF calls here can throw. The returned
    // array is borrowed from the document and must not be dropped.
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    if (!root)
        fz_throw(ctx, FZ_ERROR_GENERIC, "no catalog");
    pdf_obj* labels = pdf_dict_gets(ctx, root, "PageLabels");
    pdf_obj* nums = labels ? pdf_dict_get(ctx, labels, PDF_NAME(Nums)) : nullptr;
    if (pdf_is_array(ctx, nums))
        return nums;
    if (!pdf_is_dict(ctx, labels))
        labels = pdf_dict_puts_dict(ctx, root, "PageLabels", 1);
    nums = pdf_dict_put_array(ctx, labels, PDF_NAME(Nums), 2);
    pdf_array_push_int(ctx, nums, 0);
    pdf_obj* decimal = pdf_array_push_dict(ctx, nums, 2);
    pdf_dict_put(ctx, decimal, PDF_NAME(S), PDF_NAME(D));
    pdf_dict_puts_drop(ctx, decimal, "St", pdf_new_int(ctx, 1));
    return nums;
}

// The label dictionary that the number tree `nums` gives page `index`, or null.
pdf_obj* FindLabel(fz_context* ctx, pdf_obj* nums, int index)
{
    // A number tree lists key, value, key, value in ascending key order, so the last dictionary
    // whose key does not exceed index applies. With keys 0 and 4, index 3 gets the label at 0 and
    // index 4 the one at 4.
    pdf_obj* candidate = nullptr;
    const int count = pdf_array_len(ctx, nums);
    for (int i = 0; i < count; ++i) {
        pdf_obj* entry = pdf_array_get(ctx, nums, i);
        if (!pdf_is_int(ctx, entry))
            continue;
        if (pdf_to_int(ctx, entry) > index)
            break;
        pdf_obj* next = pdf_array_get(ctx, nums, i + 1);
        if (pdf_is_dict(ctx, next))
            candidate = next;
        if (index == 0)
            break;
    }
    return candidate;
}

} // namespace ovpdfdocument

using namespace ovpdfdocument;

OvPDFDocument::OvPDFDocument()
    : mContext(OvNewFzContext(kJoinStoreLimit))
{
}

OvPDFDocument::~OvPDFDocument()
{
    // The destructor body runs before the members are destroyed, so mContext still exists for the
    // drop.
    DropDocument();
}

void OvPDFDocument::DropDocument()
{
    if (mDocument && mContext)
        pdf_drop_document(mContext.get(), mDocument);
    mDocument = nullptr;
}

bool OvPDFDocument::Open(const std::wstring& path)
{
    OvScopedCLocale cLocale;
    // The previous document goes even if the new one then fails to open.
    DropDocument();
    mDocument = OvOpenPdfDocument(mContext.get(), path);
    return mDocument != nullptr;
}

bool OvPDFDocument::AppendPage(const std::wstring& path, int index)
{
    OvScopedCLocale cLocale;
    fz_context* ctx = mContext.get();
    // This also covers a null context, as no document can be opened without one.
    if (!mDocument || index < 0)
        return false;
    pdf_document* source = OvOpenPdfDocument(ctx, path);
    if (!source)
        return false;

    // The inheritable entries are looked up through the page tree, so that a page whose
    // box or resources sit on its parent keeps them.
    struct Entry {
        pdf_obj* name;
        bool inheritable;
    };
    // Only these entries are copied; annotations, for example, stay behind.
    const Entry entries[] = {
        {PDF_NAME(Contents), false}, {PDF_NAME(Resources), true}, {PDF_NAME(MediaBox), true},
        {PDF_NAME(CropBox), true},   {PDF_NAME(BleedBox), false}, {PDF_NAME(TrimBox), false},
        {PDF_NAME(ArtBox), false},   {PDF_NAME(Rotate), true},    {PDF_NAME(UserUnit), false},
    };

    bool ok = false;
    pdf_graft_map* map = nullptr;
    pdf_obj* page = nullptr;
    pdf_obj* pageRef = nullptr;
    pdf_obj* label = nullptr;
    // These change inside fz_try, and the longjmp of a throw could otherwise leave stale values in
    // fz_always and fz_catch.
    fz_var(ok);
    fz_var(map);
    fz_var(page);
    fz_var(pageRef);
    fz_var(label);
    // What can fail runs before the document changes: the label and the page are built
    // first, then the label entry and the page go in.
    fz_try(ctx)
    {
        if (index >= pdf_count_pages(ctx, source))
            fz_throw(ctx, FZ_ERROR_GENERIC, "page out of range");
        // One map serves the label and the page entries, so an object they share is copied into
        // mDocument once.
        map = pdf_new_graft_map(ctx, mDocument);
        // The page count before the insertion is the zero-based index of the new page: with 5
        // pages, n is 5.
        const int n = pdf_count_pages(ctx, mDocument);

        pdf_obj* sourceLabels =
            pdf_dict_gets(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, source), PDF_NAME(Root)), "PageLabels");
        if (!sourceLabels) {
            // Without labels in the source, the page is numbered by its place there: index 4
            // starts at 5.
            label = pdf_new_dict(ctx, mDocument, 2);
            pdf_dict_put(ctx, label, PDF_NAME(S), PDF_NAME(D));
            pdf_dict_puts_drop(ctx, label, "St", pdf_new_int(ctx, index + 1));
        } else if (pdf_obj* sourceNums = pdf_dict_get(ctx, sourceLabels, PDF_NAME(Nums))) {
            if (pdf_obj* found = FindLabel(ctx, sourceNums, index))
                label = pdf_graft_mapped_object(ctx, map, found);
        }

        pdf_obj* sourcePage = pdf_lookup_page_obj(ctx, source, index);
        page = pdf_new_dict(ctx, mDocument, 10);
        pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
        for (const Entry& entry : entries) {
            pdf_obj* value = entry.inheritable ? pdf_dict_get_inheritable(ctx, sourcePage, entry.name)
                                               : pdf_dict_get(ctx, sourcePage, entry.name);
            if (value)
                pdf_dict_put_drop(ctx, page, entry.name, pdf_graft_mapped_object(ctx, map, value));
        }
        pageRef = pdf_add_object(ctx, mDocument, page);

        pdf_obj* nums = EnsurePageLabels(ctx, mDocument);
        if (label) {
            pdf_array_push_int(ctx, nums, n);
            pdf_array_push(ctx, nums, label);
        }
        pdf_insert_page(ctx, mDocument, n, pageRef);
        ok = true;
    }
    // Runs on success and failure alike. The document holds its own references to what was
    // inserted, and dropping null does nothing, so an early throw needs no special case.
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, pageRef);
        pdf_drop_obj(ctx, page);
        pdf_drop_obj(ctx, label);
        pdf_drop_graft_map(ctx, map);
        pdf_drop_document(ctx, source);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

bool OvPDFDocument::Save(const std::wstring& path)
{
    OvScopedCLocale cLocale;
    fz_context* ctx = mContext.get();
    const std::string narrow = NarrowPath(path);
    if (!mDocument || narrow.empty())
        return false;
    bool ok = false;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_write_options options = pdf_default_write_options;
        // Level 3 garbage collection also merges duplicate objects, such as a font grafted once
        // per AppendPage call because each call has its own map.
        options.do_garbage = 3;
        pdf_save_document(ctx, mDocument, narrow.c_str(), &options);
        ok = true;
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}
