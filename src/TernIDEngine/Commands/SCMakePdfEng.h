// Job "Make PDF": fetches the documents of a list of pages and puts them back with an
// output preset per page, so that the server gets each page's PDF.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"

class SCMakePdfEng : public SCMakePDF, public SoapCommandEng {
public:
    explicit SCMakePdfEng(ovs__CRequest* request);

    // Fetches the pages' documents into the first work set and puts back, in engine mode,
    // every open server document; as a companion of the user's client only those holding
    // one of the job's pages (a put closes the document). Throws OvSoapException.
    void Execute() override;
};
