/*
 * Fetches one document, lets TernContentManagerUtil create the related editor document from it,
 * and undoes the fetch whether that succeeds, returns false or throws a standard exception.
 */
#include "SCMakeRelatedEditorEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "SoapData.h"
#include "content/TernContentManagerUtil.h"
#include "TernEngineJobSupport.h"

SCMakeRelatedEditorEng::SCMakeRelatedEditorEng(ovs__CRequest* request)
    : SCMakeRelatedEditor(request), SoapCommandEng(static_cast<SCMakeRelatedEditor&>(*this))
{
}

void SCMakeRelatedEditorEng::Execute()
{
    SoapData params(GetParams());
    const int32_t documentId = params.GetInt(0);
    TernEngineWorkSet& set = GetWorkSet();
    set.AddDocument(documentId);
    set.GetDocuments(true, true, true, true);
    LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (!document.IsValid()) {
        set.UndoGetAll();
        ternjob::Fail(L"Document not found");
    }
    bool created = false;
    try {
        TernContentManagerUtil package(&document, 0);
        created = package.CreateRelatedEditorDocument();
    } catch (const std::exception&) {
        set.UndoGetAll();
        throw;
    }
    // Undone before created is tested, so that both outcomes release the document. A standard
    // exception has already done this in the handler and does not get here.
    set.UndoGetAll();
    // A related editor document that was not made is not a success.
    if (!created)
        ternjob::Fail(L"Editor document not created");
}
