/*
 * Applies template pages to a list of pages and places ads on them. The page records drive two
 * passes: the first copies template items, replaces tags and sets page orders, the second places
 * the ads. The work set holds the target documents and the source set the templates; both get the
 * request's transaction before they fetch. Engine mode fetches the target documents itself and
 * puts back the whole work set; otherwise the pages must already be open and only the changed
 * documents are put.
 */
#include "SCApplyDocPagesEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "TernClientConfig.h"
#include "document/TernDBObserverLocker.h"
#include "TernEngineJobParams.h"
#include "TernEngineJobSupport.h"
#include "document/TernTagNotifyLocker.h"

#include <set>

namespace applydocpages {


} // namespace applydocpages

void SCApplyDocPagesEng::Execute()
{
    using namespace applydocpages;
    // Declared first and so released last: both locks hold until the changes are made and put.
    TernTagNotifyLocker tagLock;
    TernDBObserverLocker observerLock;

    const SoapData params = enginejob::Params(*this);
    const std::vector<SDApplyDocPage> records = enginejob::PageRecords(params, 0);
    if (records.empty()) enginejob::Fail(L"Invalid data");

    const ovs__CRequest* request = GetRequest();
    TernEngineWorkSet& workSet = GetWorkSet();
    workSet.SetTransactionId(request->mTransactionId);
    workSet.SetNonOwnedTransaction(request->mNonOwnedTransaction);
    for (int32_t id : enginejob::IntList(params, 1)) workSet.AddEi(id);

    const bool engineMode = TernClientConfig::Instance().GetEngineMode();
    if (engineMode) {
        for (const SDApplyDocPage& record : records) workSet.AddPage(record.GetPageId());
        workSet.GetDocuments(true, true, false, false);
    }
    // A page no open document has would make nothing and answer success.
    std::vector<int32_t> pageIds;
    for (const SDApplyDocPage& record : records) pageIds.push_back(record.GetPageId());
    // Runs after the engine-mode fetch, so the pages it brought in are found, and before the first
    // change to a page.
    ternjob::RequirePages(workSet.GetMissingPages(pageIds));

    std::set<int32_t> changed;
    TernDocFromServer& templates = GetSourceSet();
    bool anyTemplate = false;
    for (const SDApplyDocPage& record : records)
        if (record.GetApplyTemplate() && record.GetTemplateDocumentId() != 0) {
            // Templates are collected first, so that a single GetDocuments call fetches them all.
            templates.AddDocument(record.GetTemplateDocumentId());
            anyTemplate = true;
        }
    if (anyTemplate) {
        templates.SetTransactionId(request->mTransactionId);
        templates.SetNonOwnedTransaction(request->mNonOwnedTransaction);
        templates.GetDocuments(false, false, false, false);

        // The rule is always on in this job.
        const enginejob::OrderZeroRule rule(records, params.GetInt(2), params.GetInt(3), true);
        std::set<int32_t> toSort;
        for (const SDApplyDocPage& record : records) {
            if (!record.GetApplyTemplate()) continue;
            LxDocument document;
            LxPage page = ternjob::RequirePage(record.GetPageId(), document);
            if (record.GetTemplateDocumentId() != 0) {
                LxPage templatePage;
                // GetPage fails with its own text when the template is not open.
                if (!LxDocument::ByDocumentId(record.GetTemplateDocumentId(), tern::doc::kPages).IsValid())
                    enginejob::Fail(L"Template page not found");
                // The record's page order, not its page id, selects the page within the template.
                templates.GetPage(record.GetTemplateDocumentId(), record.GetPageOrder(), templatePage);
                if (!templatePage.IsValid()) enginejob::Fail(L"Template page not found");
                page.CopyItemsFrom(templatePage);
                page.ReplaceTags(record);
                page.MarkTemplateTagsApplied(true);
            }
            if (record.GetPageOrder() != 0) {
                page.SetOrder(rule.OrderOf(record));
                page.MarkTemplateApplied(true);
                toSort.insert(document.GetDocumentId());
            }
            changed.insert(document.GetDocumentId());
        }
        // Sorting waits until the loop has set the orders, so it does not work with numbers still
        // to change. Two records for pages of one document sort it once, as toSort is a set.
        for (int32_t id : toSort) {
            LxDocument document = LxDocument::ByDocumentId(id, tern::doc::kPages);
            if (document.IsValid()) document.SortPages();
        }
    }

    // A separate pass, so ads are placed after template items have been copied and documents
    // sorted.
    for (const SDApplyDocPage& record : records) {
        if (!record.GetPlaceAdverts()) continue;
        LxDocument document;
        LxPage page = ternjob::RequirePage(record.GetPageId(), document);
        page.PlaceAds(record);
        page.MarkAdsPlaced(true);
        changed.insert(document.GetDocumentId());
    }

    if (engineMode) {
        workSet.PutAll();
    } else {
        // Only ids were kept, so each document is looked up again; it is put once, however many
        // records touched it.
        for (int32_t id : changed) {
            LxDocument document = LxDocument::ByDocumentId(id, tern::doc::kPages);
            if (!document.IsValid()) enginejob::Fail(L"Document not found");
            workSet.PutDocument(document, true, true);
        }
    }
    templates.CloseDocuments(1);
}
