// The service of the engine operation: ide:EngineExecCommand requests become jobs
// that wait in the job queue and run on the main thread.
#pragma once
#include "TernEngineJobs.h"
#include "soapLxEngineService.h"

#include <functional>

// The job of a request; null when no job class serves it. The job is the caller's.
using TernEngineJobFactory = std::function<SoapCommandEng*(ovs__CRequest*)>;

// Copies serve one connection each and share the queue and the factory.
class TernIDEngineService : public LxEngineService {
public:
    TernIDEngineService(TernEngineCommangManager& queue, TernEngineJobFactory factory);
    TernIDEngineService(const TernIDEngineService& other);
    LxEngineService* copy() override { return new TernIDEngineService(*this); }
    // Queues the request's job and answers once it ran, or with an error when no job
    // serves it or the queue closed.
    int EngineExecCommand(ovs__CRequest* command, struct ide__EngineExecCommandResponse& r) override;

private:
    TernEngineCommangManager& mQueue;
    TernEngineJobFactory mFactory;
};
