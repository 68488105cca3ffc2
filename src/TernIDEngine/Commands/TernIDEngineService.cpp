/*
 * Turns each engine request into a job, queues it and blocks the calling thread until the job has
 * run or the queue has stopped. The answer is the response object of the job's own command, so it
 * must outlive the job, which is destroyed on return, before gSOAP serializes the answer. Failures
 * of a job are reported inside that response.
 */
#include "TernIDEngineService.h"

#include "OvException.h"
#include "TernLog/TernLog.h"
#include "TernNulReferenceGuard.h"
#include "TernSoapHttp.h"

#include <memory>
#include <string>
#include <sys/socket.h>

TernIDEngineService::TernIDEngineService(TernEngineCommangManager& queue, TernEngineJobFactory factory)
    : LxEngineService(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING), mQueue(queue), mFactory(std::move(factory))
{
    socket_flags = MSG_NOSIGNAL; // a peer that went away is an error, not a signal
    TernSoapSetIdentity(this);
    if (!TernNulReferenceGuard::Install(this))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Engine: serving without the check of U+0000 references";
}

TernIDEngineService::TernIDEngineService(const TernIDEngineService& other)
    : LxEngineService(other), mQueue(other.mQueue), mFactory(other.mFactory)
{
}

int TernIDEngineService::EngineExecCommand(ovs__CRequest* command, struct ide__EngineExecCommandResponse& r)
{
    // Requests on one kept-alive connection share this context, so compression is cleared as well
    // as set; without a SOAP header the mode stays unchanged.
    if (header) {
        if (header->h__compresedResponse)
            soap_set_omode(this, SOAP_ENC_ZLIB);
        else
            soap_clr_omode(this, SOAP_ENC_ZLIB);
    }
    std::unique_ptr<SoapCommandEng> job(command ? mFactory(command) : nullptr);
    if (!job) {
        // A command type that names no job is answered with an error, never with success.
        r.data = soap_new_ovs__CResponseData(this);
        if (!r.data) return SOAP_EOM;
        r.data->mCommandType = command ? command->mCommandType : 0;
        r.data->SetError(kSCErrorInternal,
                         L"Unknown engine command " + std::to_wstring(command ? command->mCommandType : 0));
        return SOAP_OK;
    }
    ovs__CResponseData* response = job->GetCommand()->GetResponse();
    r.data = response;
    try {
        // The queue gets a bare pointer while this function keeps ownership, so the wait must end
        // before the job is destroyed.
        if (!mQueue.EnqueueCommand(job.get())) {
            response->SetError(kSCErrorInternal, L"The engine has stopped");
            return SOAP_OK;
        }
        job->Wait();
        if (!job->WasRun()) return SOAP_OK; // answered with the stop error
        if (response->mData) response->mData->FillEmpty();
        response->mRunStatus = 3;
    } catch (...) {
        TernMapJobException(response);
    }
    // Mapped exceptions also end here, as data in the response rather than a SOAP fault.
    return SOAP_OK;
}
