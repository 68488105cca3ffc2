/*
 * Loads the requested pages, their presets and filters into the work set, fetches the documents
 * and puts open documents back. Engine mode puts every open document of the kPages kind. Otherwise
 * HoldsAnyPage limits the puts to documents this set fetched or that contain a requested page, and
 * the rest stay open.
 */
#include "SCMakePdfEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "TernEngineJobSupport.h"

#include <set>
#include <vector>

namespace makepdfjob {


// Whether the document holds one of the pages: fetched for them, or a page of it has one of their ids.
bool HoldsAnyPage(const LxDocument& document, const std::set<int32_t>& pageIds, const TernDocFromServer& set)
{
    // Checked first because it needs no page access; the pages are read only for a document this
    // set did not fetch.
    for (const auto& [id, fetched] : set.GetFetchedDocuments())
        if (fetched.GetUIDRef() == document.GetUIDRef())
            return true;
    std::vector<LxPage> pages;
    document.GetPages(pages);
    for (const LxPage& page : pages)
        if (pageIds.count(page.GetPageId()) != 0)
            return true;
    return false;
}

} // namespace makepdfjob

SCMakePdfEng::SCMakePdfEng(ovs__CRequest* request) : SCMakePDF(request), SoapCommandEng(static_cast<SCMakePDF&>(*this)) {}

void SCMakePdfEng::Execute()
{
    using namespace makepdfjob;
    TernEngineWorkSet& set = GetWorkSet();
    if (ovs__CRequest* request = GetRequest()) {
        set.SetTransactionId(request->mTransactionId);
        set.SetNonOwnedTransaction(request->mNonOwnedTransaction);
    }
    std::set<int32_t> pageIds;
    std::vector<int32_t> requested;
    const int count = GetPageCount();
    for (int i = 0; i < count; ++i) {
        SDPagePresetInfo info;
        if (!GetPagePreset(i, info))
            continue;
        const int32_t pageId = info.GetPageId();
        set.AddPage(pageId);
        pageIds.insert(pageId);
        requested.push_back(pageId);
        const int filters = info.GetFilterCount();
        for (int f = 0; f < filters; ++f) {
            // Filters are added to the set as a whole, whereas a preset belongs to its page. A
            // preset id of 0 leaves the page without an entry.
            int id = 0;
            if (info.GetFilterId(f, id))
                set.AddPresetFilter(id);
        }
        if (info.GetPresetId() != 0)
            set.SetPagePreset(pageId, info.GetPresetId());
    }
    set.GetDocuments(true, true, true, false);
    // A page the server did not send would put nothing back and answer success.
    ternjob::RequirePages(set.GetMissingPages(requested));

    const bool engine = ternjob::IsEngineMode();
    std::vector<LxDocument> open;
    // Collected before the loop, since a put closes its document and so changes which ones are
    // open.
    LxDocument::GetOpenDocumentsOfKind(tern::doc::kPages, open);
    for (LxDocument& document : open) {
        if (!engine && !HoldsAnyPage(document, pageIds, set))
            continue;
        set.PutDocument(document, false, true);
    }
}
