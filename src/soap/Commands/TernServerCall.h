// The one road of server commands to the editorial server: a scope object that
// holds a pooled proxy, runs commands on it and gives it back.
#pragma once
#include "LxSSvrProxyConnect.h"
#include "SoapCommand.h"
#include "SoapUserContext.h"
#include "TernErrorManager.h"
#include "TernProxyPool.h"

class TernServerCall {
public:
    TernServerCall();
    virtual ~TernServerCall();
    TernServerCall(const TernServerCall&) = delete;
    TernServerCall& operator=(const TernServerCall&) = delete;

    // Stamps the session and sends the command. True when the server answered without
    // a command error. A command whose kept connection the server had closed meanwhile
    // is sent once more on a new connection (not one that sends attachments: their
    // files are read once). With showErrors a transport fault or a command error is reported
    // through the error manager.
    [[nodiscard]] bool Execute(SoapCommand& command, SoapUserContext* context, bool showErrors);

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
