// The one road of server commands to the editorial server: a scope object that
// holds a pooled proxy, runs commands on it and gives it back.
#pragma once
#include "LxSSvrProxyConnect.h"
#include "SoapCommand.h"
#include "SoapUserContext.h"
#include "TernErrorManager.h"
#include "TernProxyPool.h"
#include "TernResult.h"

class TernServerCall {
public:
    TernServerCall();
    virtual ~TernServerCall();
    TernServerCall(const TernServerCall&) = delete;
    TernServerCall& operator=(const TernServerCall&) = delete;

    // The error code of a transport fault (the error manager reports it so).
    static constexpr int kTransportFaultCode = 7;

    // Stamps the session and sends the command. Success when the server answered without
    // a command error; otherwise the command's error code and text, or a transport fault
    // (kTransportFaultCode). A command whose kept connection the server had closed
    // meanwhile is sent once more on a new connection (not one that sends attachments:
    // their files are read once). With ShowErrors::Yes a transport fault or a command
    // error is reported through the error manager; otherwise it is logged.
    TernResult<> Run(SoapCommand& command, SoapUserContext* context, ShowErrors show);
    // Run's answer in the shape of the older callers: true on success.
    [[nodiscard]] bool Execute(SoapCommand& command, SoapUserContext* context, ShowErrors show);

    // The call's proxy; it stays the pool's.
    TernServerAccess::LxSSvrProxyConnect* GetProxy() const { return mProxy; }
    // Failures not shown are logged as warnings unless the caller logs them itself.
    void SetLogFailures(bool log) { mLogFailures = log; }
    // The connect, each send and each wait for the answer of this object's calls give up
    // after `seconds` (a transport fault); 0, the default, waits as the proxy does. The
    // pooled proxy gets its own settings back after each call.
    void SetTimeout(int seconds) { mTimeoutSeconds = seconds; }

    static TernProxyPool& GetProxyPool();
    static TernServerAccess::LxSSvrProxyConnect* AcquireProxy(TernProxyPool& pool);

private:
    // Sends the request on the proxy; once more on a new connection when the kept one
    // turns out closed by the server before anything of the call was served.
    int Send(ovs__CRequest* request, nslx__ExecCommandResponse& response, int sessionId, int userId,
             SoapUserContext* context);

    TernServerAccess::LxSSvrProxyConnect* mProxy;
    bool mLogFailures = true;
    int mTimeoutSeconds = 0;
};

// The fault parts of a SOAP context as the error manager reports them.
TernSoapFault TernGetSoapFault(struct soap* ctx);

// The client version every request carries.
extern const char* const kTernClientVersion;
