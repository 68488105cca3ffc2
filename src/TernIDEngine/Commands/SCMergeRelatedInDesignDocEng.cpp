/*
 * Merges an editor document into a fetched document, makes a preview if asked, examines the listed
 * boxes for overflowing text and puts the document back. The editor document's name is checked
 * before anything is fetched. The overflow pass runs after the merge, so it sees the merged text,
 * and before the put, so a rejected overflow ends the job without reaching PutDocument.
 */
#include "SCMergeRelatedInDesignDocEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "SoapData.h"
#include "TernEngineJobSupport.h"
#include "TernLoginData.h"
#include "document/TernMergeDoc.h"

#include <vector>

SCMergeRelatedInDesignDocEng::SCMergeRelatedInDesignDocEng(ovs__CRequest* request)
    : SCMergeRelatedInDesignDoc(request), SoapCommandEng(static_cast<SCMergeRelatedInDesignDoc&>(*this))
{
}

void SCMergeRelatedInDesignDocEng::Execute()
{
    SoapData params(GetParams());
    const int32_t documentId = params.GetInt(1);
    const std::wstring editorDocument = params.GetString(3);
    const int32_t userId = params.GetInt(4);
    // The name comes from the server and becomes a local path: a bare name only.
    if (!ternjob::IsPlainEditorDocumentName(editorDocument))
        ternjob::Fail(L"Invalid editor document");

    TernEngineWorkSet& set = GetWorkSet();
    // Set before the fetch, so that the transaction values are in place for both the fetch and the
    // put.
    if (ovs__CRequest* request = GetRequest()) {
        set.SetTransactionId(request->mTransactionId);
        set.SetNonOwnedTransaction(request->mNonOwnedTransaction);
    }
    set.SetPutFlag(true);
    set.AddDocument(documentId);
    set.SetUserId(userId);
    set.GetDocuments(false, false, true, false);
    LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (!document.IsValid()) {
        set.UndoGetAll();
        ternjob::Fail(L"Document not found");
    }
    AllocateResMembers(2);
    {
        // The inner block ends the merge object's life before the preview, the overflow pass and
        // the put.
        TernMergeDoc merge;
        if (!ternjob::MergeEditorDocument(merge, userId, editorDocument, document)) {
            set.UndoGetAll();
            ternjob::FailWithId(L"Error merging document Id: %d", documentId);
        }
    }
    if (params.GetBool(5))
        SetPdfFilename(set.MakeDocumentPreviewToUser(documentId, 0));

    const bool report = params.GetBool(6);
    const bool reject = params.GetBool(8);
    // Either flag is enough to visit the boxes: report alone lists overflows without failing,
    // reject alone fails without listing.
    if (report || reject) {
        const int32_t tolerance = TernLoginData::Instance().GetPrefInt66();
        host::InterfacePtr<ITernEIContentManager> manager = ternjob::EIContentManager();
        if (!manager)
            ternjob::Fail(L"No EI content manager");
        std::vector<int32_t> eiIds;
        const int count = params.GetListCount(7);
        // Entries that cannot be read are skipped, so the callback's index counts positions in
        // eiIds, which may differ from those in list 7.
        for (int i = 0; i < count; ++i)
            if (int eiId = 0; params.GetListInt(7, i, eiId))
                eiIds.push_back(eiId);
        // The EIs in list order, the document's items read once for them all.
        manager->VisitBoxOverflows(
            documentId, eiIds, [&](size_t index, const std::vector<ITernEIContentManager::overflow>& entries) {
                for (const auto& entry : entries) {
                    // The tolerance itself is still accepted: with a tolerance of 5, an entry of 5
                    // characters passes and one of 6 fails. The first entry above it ends the
                    // whole visit by exception.
                    if (reject && entry.characters > tolerance)
                        ternjob::Fail(L"Overflow texts");
                    if (report) {
                        SDBoxOverflowInfo info(eiIds[index], entry.nodeId, entry.characters, GetResponse()->soap);
                        AddBoxOverflow(info);
                    }
                }
            });
    }
    set.PutDocument(document, !ternjob::IsEngineMode(), false);
}
