/*
 * Turns what a document knows of one EI into the record for the server. Page, status and detached
 * mark are read from the document, content from the content manager when there is one, and layouts
 * from the map the caller passes in.
 */
#include "document/TernEiRecord.h"

#include "ITernContentManager.h"
#include "SCCatalogue.h"
#include "SoapData.h"


void TernFillEiRecord(SDInfoEI& record, const LxDocument& document, const LxDocument::EiLayoutMap& layouts,
                      int32_t documentId, int32_t eiId, bool layoutCheckedOut, bool contentCheckedOut,
                      TernEiDetachedRule rule, ITernContentManager* contents)
{
    const int32_t status = document.GetEiStatus(eiId);
    record.SetEiId(eiId);
    record.SetLayoutCheckedOut(layoutCheckedOut);
    record.SetContentCheckedOut(contentCheckedOut);
    record.SetPageId(document.GetEiPageId(eiId));
    record.SetDocumentId(documentId);
    // Below status 2, absence from the layout does not count as having left it; the detached mark
    // can still set the flag under the wider rule.
    const bool leftLayout = status >= 2 && !document.IsEiInLayout(eiId);
    record.SetDetached(leftLayout || (rule == TernEiDetachedRule::kLeftLayoutOrMarked && document.IsEiDetached(eiId)));
    if (contents)
        contents->FillEiContent(eiId, record);
    auto found = layouts.find(eiId);
    if (status != 1 && status != 2 && found != layouts.end()) {
        for (const LxEiLayout& entry : found->second) {
            SDInfoEILayout layout;
            layout.SetEiId(eiId);
            const int values[6] = {entry.pageId, entry.left, entry.top, entry.width, entry.height, entry.stacking};
            layout.SetLayout(values);
            record.AddLayout(layout);
        }
    }
}
