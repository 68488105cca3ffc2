// Job "Place eis": places or refreshes EIs in their documents and puts the documents back.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"

class SCPlaceEisEng : public SCPlaceEis, public SoapCommandEng {
public:
    explicit SCPlaceEisEng(ovs__CRequest* request);

    // Records whose document is not open are skipped. Throws OvSoapException from the
    // fetch and the put.
    void Execute() override;
};
