// Job "Create document": makes a new document from template pages (a copy of the first
// record's template in the user's local Temp folder, registered with the server), or
// completes an existing one, lays the records out as pages and puts the document back.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"
#include "core/HostIds.h"

#include <string>

class SCCreateDocPagesEng : public SCCreateDocPages, public SoapCommandEng {
public:
    explicit SCCreateDocPagesEng(ovs__CRequest* request)
        : SCCreateDocPages(request), SoapCommandEng(static_cast<SoapCommand&>(*this))
    {
    }
    // Throws OvSoapException 36: "Invalid data" without page records, "Creating new doc",
    // "template page not found", "copying page template", "Page not found", "Invalid
    // document", or the failure of a fetch, the registration or the put.
    void Execute() override;
    // The base's, then a new document the job did not finish is closed and its file and
    // ".wmx" sidecar deleted (only inside the user's local Temp folder).
    void Cleanup() override;

private:
    // Set while a new document exists that the job has not finished.
    host::UIDRef mNewDocument;
    std::wstring mNewDocumentPath;
};
