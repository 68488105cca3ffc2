// Job 285: merges the editor application's version of a document back into the server
// document, can upload its preview, reports or rejects overflowing text and puts the
// document back.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"

class SCMergeRelatedInDesignDocEng : public SCMergeRelatedInDesignDoc, public SoapCommandEng {
public:
    explicit SCMergeRelatedInDesignDocEng(ovs__CRequest* request);

    // Throws OvSoapException 36: "Invalid editor document" (position 3 not a bare file
    // name; nothing fetched), "Document not found" and "Error merging document Id: %d"
    // (both after releasing the first work set), "Overflow texts" (an entry above the
    // tolerance with position 8 set; nothing put back); and the fetch's and put's failures.
    void Execute() override;
};
