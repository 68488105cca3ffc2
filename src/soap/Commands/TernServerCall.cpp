/*
 * Runs a server command on a pooled proxy that the constructor takes and the destructor returns,
 * so overlapping call objects do not share one. Run gets the request from the command, stamps it
 * with the session, passes it to Send and puts the answer into the command; a failure becomes a
 * TernError and is shown or logged. TernGetSoapFault reads the fault of a failed call while the
 * proxy still holds its error state.
 */
#include "TernServerCall.h"

#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernSoapTree.h"
#include "TernTimeoutScope.h"

const char* const kTernClientVersion = "5.10.77";

namespace {

// A failure the caller does not show goes to the log.
void LogFailure(const SoapCommand& command, const std::wstring& text)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
        << L"Server command " << command.GetCommandId() << L" (" << command.GetName() << L") failed: " << text;
}

} // namespace

// ---------------------------------------------------------------- server call

TernProxyPool& TernServerCall::GetProxyPool()
{
    static TernProxyPool pool;
    return pool;
}

TernServerAccess::LxSSvrProxyConnect* TernServerCall::AcquireProxy(TernProxyPool& pool) { return pool.Acquire(); }

TernServerCall::TernServerCall() : mProxy(AcquireProxy(GetProxyPool())) {}

TernServerCall::~TernServerCall() { GetProxyPool().Release(mProxy); }

bool TernServerCall::Execute(SoapCommand& command, SoapUserContext* context, ShowErrors show)
{
    return Run(command, context, show).Ok();
}

TernResult<> TernServerCall::Run(SoapCommand& command, SoapUserContext* context, ShowErrors show)
{
    const bool showErrors = show == ShowErrors::Yes;
    ovs__CRequest* request = command.PrepareRequest();
    // Ends before the proxy is touched, with code 0; nothing is shown or logged.
    if (!request)
        return TernError{0, L"The command has no request"};
    const TernLoginData& login = TernLoginData::Instance();
    // Read once, so that the request's fields and the header written in Send carry the same ids,
    // on a resend too.
    const int sessionId = login.GetSessionId();
    const int userId = login.GetUserId();
    request->mIdSesion = sessionId;
    request->mIdUsuario = userId;
    request->SetClientVersion(kTernClientVersion);

    // The fault of a failed call stays readable until the next one; then the context
    // is set up afresh.
    if (mProxy->error != SOAP_OK)
        mProxy->Reset();
    nslx__ExecCommandResponse response;
    int result;
    {
        // The inner block puts the proxy's own time-outs back as soon as Send returns; both of its
        // attempts run under the scope.
        TernTimeoutScope timeouts(mProxy, mTimeoutSeconds);
        result = Send(request, response, sessionId, userId, context);
    }
    // The context is the caller's; the pooled proxy must not keep a pointer to it past the call.
    mProxy->user = nullptr;

    if (result != SOAP_OK) {
        const TernSoapFault fault = TernGetSoapFault(mProxy);
        if (showErrors)
            TernErrorManager::Instance().ShowSoapFault(&fault);
        else if (mLogFailures)
            LogFailure(command, TernErrorManager::GetSoapFaultText(&fault, {}).value_or(std::wstring()));
        return TernError{kTransportFaultCode, TernErrorManager::GetSoapFaultText(&fault, {}).value_or(std::wstring())};
    }
    command.SetResponse(response.data);
    if (showErrors)
        TernErrorManager::Instance().ShowCommandError(command);
    else if (command.HasError() && mLogFailures)
        LogFailure(command, TernErrorManager::Instance().GetErrorText(command.GetErrorCode(), command.GetErrorText()));
    // A command error comes with SOAP_OK: the server did answer, so code and text are taken from
    // the command and not from the SOAP fault.
    if (command.HasError())
        return TernError{command.GetErrorCode(), command.GetErrorText()};
    return TernResult<>::Done();
}

int TernServerCall::Send(ovs__CRequest* request, nslx__ExecCommandResponse& response, int sessionId, int userId,
                         SoapUserContext* context)
{
    TernSoapWriteAsTree(mProxy, {request->mParams, request->mExtraData});
    // Two passes at most: attempt 0 may go on to a resend, attempt 1 returns whatever it got.
    for (int attempt = 0;; ++attempt) {
        mProxy->soap_header(static_cast<unsigned>(sessionId), true, static_cast<unsigned>(userId));
        mProxy->user = context;
        // Cleared so that a system error left by an earlier exchange is not taken for one of this
        // attempt.
        mProxy->errnum = 0;
        TernServerAccess::LxSSvrProxyConnect::CallWatch watch;
        const int result = mProxy->ExecCommand(request, response);
        // A kept connection that the server closed while it lay idle fails the call
        // before any of it was served: the request goes once more, on a new connection.
        if (result == SOAP_OK || attempt > 0 || !watch.FailedOnStaleConnection(mProxy))
            return result;
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::info)
            << "The server had closed the kept connection; command " << request->mCommandType
            << " goes again on a new one";
        mProxy->Reset();
    }
}

TernSoapFault TernGetSoapFault(struct soap* ctx)
{
    TernSoapFault fault;
    if (!ctx)
        return fault;
    fault.state = ctx->state == SOAP_INIT   ? TernSoapFault::kInitialised
                  : ctx->state == SOAP_COPY ? TernSoapFault::kCopied
                                            : TernSoapFault::kNotInitialised;
    fault.error = ctx->error;
    fault.version = ctx->version;
    // Without an error only state, error and version are filled.
    if (!ctx->error)
        return fault;
    // Fills in the context's fault from its error code where needed; the accessors below read that
    // fault, so this comes first.
    soap_set_fault(ctx);
    if (const char** code = soap_faultcode(ctx); code && *code)
        fault.code = *code;
    // Version 2 stands for SOAP 1.2, which introduced subcodes.
    if (ctx->version == 2) {
        if (const char* subcode = soap_fault_subcode(ctx))
            fault.subcode = subcode;
    }
    if (const char* reason = soap_fault_string(ctx))
        fault.reason = reason;
    if (const char* detail = soap_fault_detail(ctx))
        fault.detail = detail;
    return fault;
}
