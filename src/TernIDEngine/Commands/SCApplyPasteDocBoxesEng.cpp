/*
 * Fetches a source and a target document through two separate sets, hands the source's pages and
 * the first listed target page id to PasteBoxes, puts the target's set back and then closes the
 * source.
 */
#include "SCApplyPasteDocBoxesEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "TernEngineJobParams.h"

void SCApplyPasteDocBoxesEng::Execute()
{
    const SoapData params = enginejob::Params(*this);
    const int32_t sourceId = params.GetInt(0);
    const int32_t targetId = params.GetInt(1);

    TernDocFromServer& sources = GetSourceSet();
    sources.AddDocument(sourceId);
    sources.GetDocuments(false, false, false, false);

    std::vector<LxPage> sourcePages;
    LxDocument source = LxDocument::ByDocumentId(sourceId, tern::doc::kPages);
    if (source.IsValid()) source.GetPages(sourcePages);
    // An invalid source leaves sourcePages empty, so it fails here too unless list 3 is also
    // empty. This check and the next run before the target is fetched.
    if (static_cast<int>(sourcePages.size()) != params.GetListCount(3)) enginejob::Fail(L"Invalid data");
    const std::vector<int32_t> targetPages = enginejob::IntList(params, 2);
    if (targetPages.empty()) enginejob::Fail(L"Invalid data");

    TernEngineWorkSet& workSet = GetWorkSet();
    for (int32_t id : targetPages) workSet.AddPage(id);
    workSet.GetDocuments(true, true, true, true);

    // Nothing pasted is no success: a target that did not arrive fails the job.
    LxDocument target = LxDocument::ByDocumentId(targetId, tern::doc::kPages);
    if (!target.IsValid()) enginejob::Fail(L"Document not found");
    target.PasteBoxes(sourcePages, targetPages.front());
    workSet.PutAll();
    sources.CloseDocument(sourceId, 1);
}
