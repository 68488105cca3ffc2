/*
 * Reads and sets the page a document's layout shows, a value kept by the Document itself. Reading
 * starts from the session's front document; setting accepts any open document and changes nothing
 * until all checks have passed.
 */
#include "app/FrontLayout.h"
#include "app/Session.h"

#include <algorithm>

namespace host {

UIDRef FrontLayout::CurrentPage()
{
    Session* s = Session::Get();
    UIDRef front = s ? s->GetFrontDocument() : UIDRef::gNull;
    Document* doc = GetDocument(front.db);
    UID page = doc ? doc->CurrentPage() : kInvalidUID;
    return page ? UIDRef(front.db, page) : UIDRef::gNull;
}

bool FrontLayout::SetCurrentPage(const UIDRef& page)
{
    Session* s = Session::Get();
    if (!s || !page.db) return false;
    std::vector<Database*> docs = s->Documents();
    // The pointer is looked up among the open documents before anything is read through it.
    if (std::find(docs.begin(), docs.end(), page.db) == docs.end()) return false;
    Document* doc = GetDocument(page.db);
    std::vector<UID> pages = doc ? doc->Pages() : std::vector<UID>{};
    if (std::find(pages.begin(), pages.end(), page.uid) == pages.end()) return false;
    doc->SetCurrentPage(page.uid);
    return true;
}

} // namespace host
