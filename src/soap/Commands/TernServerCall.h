// The one road of server commands to the editorial server: a scope object that
// holds a pooled proxy, runs commands on it and gives it back.
#pragma once
#include "SoapCommand.h"
#include "TernErrorManager.h"
#include "soapLxSSvrProxy.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Receiving side of the attachments of one Execute.
class SoapUserContext {
public:
    SoapUserContext() = default;
    virtual ~SoapUserContext() = default;

    // The folder received files are written to.
    void SetFolder(const std::wstring& folder) { mFolder = folder; }
    const std::wstring& GetFolder() const { return mFolder; }

    void SetAttachmentName(const std::wstring& name) { mName = name; }
    void SetAttachmentType(const std::wstring& type) { mType = type; }
    void SetAttachmentSize(int size) { mSize = size; }
    void AddTransferred(int64_t bytes) { mTransferred += bytes; }

    const std::wstring& GetAttachmentName() const { return mName; }
    const std::wstring& GetAttachmentType() const { return mType; }
    int GetAttachmentSize() const { return mSize; }
    int64_t GetTransferred() const { return mTransferred; }

private:
    std::wstring mFolder;
    int mSize = 0;
    int64_t mTransferred = 0;
    std::wstring mName;
    std::wstring mType;
};

namespace TernServerAccess {

// The generated proxy bound to the configured server: plain HTTP to HOST.Host:HOST.Port,
// chunked both ways, deflated requests, attachments streamed from and to files, no
// time-outs.
class LxSSvrProxyConnect : public LxSSvrProxy {
public:
    LxSSvrProxyConnect();
    ~LxSSvrProxyConnect() override;
    const char* GetEndpoint() const { return mEndpoint; }

private:
    char mEndpoint[256];
};

// Sending: the handle is the OvFile of an ovs:attachedDataFile.
void* DimeReadOpen(struct soap* soap, void* handle, const char* id, const char* type, const char* options);
size_t DimeRead(struct soap* soap, void* handle, char* buffer, size_t length);
void DimeReadClose(struct soap* soap, void* handle);
// Receiving into the folder of the call's SoapUserContext.
void* DimeWriteOpen(struct soap* soap, const char* id, const char* type, const char* options);
int DimeWrite(struct soap* soap, void* handle, const char* buffer, size_t length);
void DimeWriteClose(struct soap* soap, void* handle);

} // namespace TernServerAccess

// The proxies of the process: one long-lived primary and, while it is taken, one
// fresh proxy per further call.
class TernProxyPool {
public:
    TernProxyPool();
    ~TernProxyPool();
    TernServerAccess::LxSSvrProxyConnect* Acquire();
    void Release(TernServerAccess::LxSSvrProxyConnect* proxy);

private:
    TernServerAccess::LxSSvrProxyConnect mPrimary;
    bool mInUse = false;
    std::recursive_mutex mLock;
    std::vector<std::unique_ptr<TernServerAccess::LxSSvrProxyConnect>> mExtra;
};

// Server calls made on this thread while a scope lives give up, as on a broken
// connection, once `cancelled` answers true: waits for the server are cut into short
// slices, and a connect is limited to a few seconds. Scopes nest; the innermost holds.
class TernCallCancelScope {
public:
    explicit TernCallCancelScope(std::function<bool()> cancelled);
    // Gives up once `limit` has passed from now.
    static std::function<bool()> TimeLimit(std::chrono::milliseconds limit);
    ~TernCallCancelScope();
    TernCallCancelScope(const TernCallCancelScope&) = delete;
    TernCallCancelScope& operator=(const TernCallCancelScope&) = delete;

private:
    std::function<bool()> mCancelled;
    TernCallCancelScope* mOuter;
};

// While it lives, answers on `ctx` are read byte by byte: a peer that sends a request
// of its own right behind an answer (on a connection kept for that) keeps those bytes
// on the socket for the service that serves it.
class TernExactReadScope {
public:
    explicit TernExactReadScope(struct soap* ctx);
    ~TernExactReadScope();
    TernExactReadScope(const TernExactReadScope&) = delete;
    TernExactReadScope& operator=(const TernExactReadScope&) = delete;

private:
    struct soap* mCtx;
    size_t (*mPrevious)(struct soap*, char*, size_t);
};

class TernServerCall {
public:
    TernServerCall();
    virtual ~TernServerCall();
    TernServerCall(const TernServerCall&) = delete;
    TernServerCall& operator=(const TernServerCall&) = delete;

    // Stamps the session and sends the command. True when the server answered without
    // a command error. With showErrors a transport fault or a command error is reported
    // through the error manager.
    bool Execute(SoapCommand& command, SoapUserContext* context, bool showErrors);

    TernServerAccess::LxSSvrProxyConnect* GetProxy() const { return mProxy; }
    // Failures not shown are logged as warnings unless the caller logs them itself.
    void SetLogFailures(bool log) { mLogFailures = log; }

    static TernProxyPool& GetProxyPool();
    static TernServerAccess::LxSSvrProxyConnect* AcquireProxy(TernProxyPool& pool);

private:
    TernServerAccess::LxSSvrProxyConnect* mProxy;
    bool mLogFailures = true;
};

// The fault parts of a SOAP context as the error manager reports them.
TernSoapFault TernGetSoapFault(struct soap* ctx);

// The client version every request carries.
extern const char* const kTernClientVersion;
