// Job "Apply document pages": applies template pages, page orders, tag replacements and
// adverts to pages of server documents, then puts the documents back.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"

class SCApplyDocPagesEng : public SCApplyDocPages, public SoapCommandEng {
public:
    explicit SCApplyDocPagesEng(ovs__CRequest* request)
        : SCApplyDocPages(request), SoapCommandEng(static_cast<SoapCommand&>(*this))
    {
    }
    // Throws OvSoapException 36: "Invalid data" without page records, "Page not found",
    // "Template page not found", "Document not found" (companion mode), or the failure
    // of a fetch or put.
    void Execute() override;
};
