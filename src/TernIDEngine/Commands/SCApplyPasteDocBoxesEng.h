// Job "Apply paste document boxes": pastes the boxes of a source document's pages onto
// pages of a target document and puts the target back.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"

class SCApplyPasteDocBoxesEng : public SCApplyPasteDocBoxes, public SoapCommandEng {
public:
    explicit SCApplyPasteDocBoxesEng(ovs__CRequest* request)
        : SCApplyPasteDocBoxes(request), SoapCommandEng(static_cast<SoapCommand&>(*this))
    {
    }
    // Throws OvSoapException 36: "Invalid data" when the source's page count differs from
    // the length of position 3 or no target page is named, "Document not found" when the
    // target is not open after the fetch (before anything is put), or the failure of a
    // fetch, the paste or the put.
    void Execute() override;
};
