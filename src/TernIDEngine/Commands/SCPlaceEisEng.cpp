/*
 * Carries out the place job in three passes over the request's records: their documents are
 * fetched as one work set, each record is placed through the session's EI content manager, and the
 * set is put back.
 */
#include "SCPlaceEisEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "SoapData.h"
#include "TernEngineJobSupport.h"

#include <vector>

SCPlaceEisEng::SCPlaceEisEng(ovs__CRequest* request) : SCPlaceEis(request), SoapCommandEng(static_cast<SCPlaceEis&>(*this)) {}

void SCPlaceEisEng::Execute()
{
    SoapData params(GetParams());
    std::vector<SDAdjustEi> records;
    const int count = params.GetListCount(0);
    for (int i = 0; i < count; ++i) {
        SDAdjustEi record;
        if (params.GetListItem(0, i, record))
            records.push_back(record);
    }
    TernEngineWorkSet& set = GetWorkSet();
    for (const SDAdjustEi& record : records)
        set.AddDocument(record.GetSecondId());
    set.GetDocuments(false, true, false, true);

    host::InterfacePtr<ITernEIContentManager> manager = ternjob::EIContentManager();
    // Checked only after the fetch; the documents already in the work set are then released by the
    // job's Cleanup, which TernRunQueuedJob calls after a failure too.
    if (!manager)
        ternjob::Fail(L"No EI content manager");
    for (const SDAdjustEi& record : records) {
        const LxDocument document = LxDocument::ByDocumentId(record.GetSecondId(), tern::doc::kPages);
        if (!document.IsValid())
            continue;
        (void)manager->PlaceEis(document.GetDocumentId(), record.GetEiId(), record.GetValue2(), record.GetSecondId());
    }
    set.PutAll();
}
