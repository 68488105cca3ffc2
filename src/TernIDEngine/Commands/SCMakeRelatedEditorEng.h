// Job 282: builds the related editor document of a server document (its EI package,
// uploaded to the server) and releases the fetched document again.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"

class SCMakeRelatedEditorEng : public SCMakeRelatedEditor, public SoapCommandEng {
public:
    explicit SCMakeRelatedEditorEng(ovs__CRequest* request);

    // The first work set is released on every exit. Throws OvSoapException 36 "Document
    // not found" when the document did not open, and "Editor document not created" when
    // the server refused it or the package could not be written or uploaded.
    void Execute() override;
};
