#include "TernServerCall.h"

#include "OvFile.h"
#include "OvUTF8Conv.h"
#include "TernClientConfig.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernSoapHttp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>

const char* const kTernClientVersion = "5.10.77";

namespace {

// One attachment being received: its file and how much of its declared size arrived.
struct ReceivedFile {
    ReceivedFile(const std::wstring& path, int64_t declaredSize, bool sized)
        : file(path, std::ios_base::out | std::ios_base::binary, true), declared(declaredSize), hasSize(sized)
    {
    }
    OvFile file;
    int64_t declared;
    bool hasSize;
    int64_t written = 0;
};

SoapUserContext* UserContext(struct soap* soap) { return soap ? static_cast<SoapUserContext*>(soap->user) : nullptr; }

void LogWarning(const std::wstring& text)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning) << text;
}

// A failure the caller does not show goes to the log.
void LogFailure(const SoapCommand& command, const std::wstring& text)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
        << L"Server command " << command.GetCommandId() << L" (" << command.GetName() << L") failed: " << text;
}

} // namespace

// ---------------------------------------------------------------- cancelling

namespace {

thread_local const std::function<bool()>* tCancelled = nullptr;
thread_local TernCallCancelScope* tCancelScope = nullptr;

// The runtime's own receive and connect, wrapped by the hooks below.
size_t (*gRuntimeRecv)(struct soap*, char*, size_t) = nullptr;
SOAP_SOCKET (*gRuntimeOpen)(struct soap*, const char*, const char*, int) = nullptr;

constexpr int kCancelSliceMs = 100;
constexpr int kCancelConnectSeconds = 5;

// Inside a cancel scope: wait for data in slices and give up, as on a closed
// connection, once the scope says so.
size_t CancellableRecv(struct soap* soap, char* buffer, size_t length)
{
    const std::function<bool()>* cancelled = tCancelled;
    if (cancelled && soap_valid_socket(soap->socket)) {
        for (;;) {
            pollfd p{soap->socket, POLLIN, 0};
            const int ready = ::poll(&p, 1, kCancelSliceMs);
            if (ready > 0 || (ready < 0 && errno != EINTR)) break; // the receive reports it
            if ((*cancelled)()) {
                soap->errnum = 0;
                return 0;
            }
        }
    }
    return gRuntimeRecv(soap, buffer, length);
}

// Inside a cancel scope a connect that gets no answer gives up after a few seconds.
SOAP_SOCKET CancellableOpen(struct soap* soap, const char* endpoint, const char* host, int port)
{
    if (!tCancelled || soap->connect_timeout != 0) return gRuntimeOpen(soap, endpoint, host, port);
    soap->connect_timeout = kCancelConnectSeconds;
    SOAP_SOCKET sock = gRuntimeOpen(soap, endpoint, host, port);
    soap->connect_timeout = 0;
    return sock;
}

size_t ReceiveOneByte(struct soap* soap, char* buffer, size_t length)
{
    return CancellableRecv(soap, buffer, length < 1 ? length : 1);
}

// Keeps the runtime's receive and connect of a fresh context, once.
void KeepRuntimeHooks(const struct soap* fresh)
{
    static std::once_flag kept;
    std::call_once(kept, [fresh] {
        gRuntimeRecv = fresh->frecv;
        gRuntimeOpen = fresh->fopen;
    });
}

} // namespace

TernExactReadScope::TernExactReadScope(struct soap* ctx) : mCtx(ctx), mPrevious(ctx->frecv)
{
    if (ctx->frecv != CancellableRecv) KeepRuntimeHooks(ctx);
    ctx->frecv = ReceiveOneByte;
}

TernExactReadScope::~TernExactReadScope() { mCtx->frecv = mPrevious; }

TernCallCancelScope::TernCallCancelScope(std::function<bool()> cancelled)
    : mCancelled(std::move(cancelled)), mOuter(tCancelScope)
{
    tCancelScope = this;
    tCancelled = &mCancelled;
}

TernCallCancelScope::~TernCallCancelScope()
{
    tCancelScope = mOuter;
    tCancelled = mOuter ? &mOuter->mCancelled : nullptr;
}

std::function<bool()> TernCallCancelScope::TimeLimit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return [deadline] { return std::chrono::steady_clock::now() >= deadline; };
}

// ---------------------------------------------------------------- proxy

namespace TernServerAccess {

LxSSvrProxyConnect::LxSSvrProxyConnect() : LxSSvrProxy(SOAP_IO_CHUNK, SOAP_IO_CHUNK)
{
    TernSoapSetIdentity(this);
    const TernClientConfig& config = TernClientConfig::Instance();
    const std::string host = WideToUtf8(config.GetHost());
    std::snprintf(mEndpoint, sizeof mEndpoint, "http://%s:%d", host.c_str(), config.GetPort());
    soap_endpoint = mEndpoint;
    soap_set_omode(this, SOAP_ENC_ZLIB);
    TernSoapUseDeflate(this);
    fdimereadopen = DimeReadOpen;
    fdimeread = DimeRead;
    fdimereadclose = DimeReadClose;
    fdimewriteopen = DimeWriteOpen;
    fdimewrite = DimeWrite;
    fdimewriteclose = DimeWriteClose;
    recv_timeout = 0;
    send_timeout = 0;
    // Calls inside a cancel scope can be given up (every copy of this context too).
    KeepRuntimeHooks(this);
    frecv = CancellableRecv;
    fopen = CancellableOpen;
    // A peer that hangs up must fail the call, not raise SIGPIPE in the host.
    socket_flags = MSG_NOSIGNAL;
}

LxSSvrProxyConnect::~LxSSvrProxyConnect() = default;

// ---------------------------------------------------------------- sending

void* DimeReadOpen(struct soap* soap, void* handle, const char*, const char*, const char*)
{
    auto* file = static_cast<OvFile*>(handle);
    if (file && (file->IsOpen() || file->Open()))
        return file;
    const std::string detail = "Can not open " + (file ? WideToUtf8(file->GetPath()) : std::string());
    soap_sender_fault(soap, "Read error", detail.c_str());
    delete file;
    soap->error = SOAP_EOF;
    return nullptr;
}

size_t DimeRead(struct soap*, void* handle, char* buffer, size_t length)
{
    return static_cast<OvFile*>(handle)->Read(buffer, length);
}

void DimeReadClose(struct soap*, void* handle) { delete static_cast<OvFile*>(handle); }

// ---------------------------------------------------------------- receiving

void* DimeWriteOpen(struct soap* soap, const char*, const char* type, const char* options)
{
    if (!options) {
        soap_receiver_fault(soap, "Cannot save to file, because no file name was present in attachment", nullptr);
        return nullptr;
    }
    SoapUserContext* context = UserContext(soap);
    if (!context) {
        soap_receiver_fault(soap, "Cannot save to file, because no valid context", nullptr);
        return nullptr;
    }
    // Option record: 2 bytes type, 2 bytes big-endian length, then "name:size".
    const size_t declared = (static_cast<unsigned char>(options[2]) << 8) | static_cast<unsigned char>(options[3]);
    const std::string text(options + 4, strnlen(options + 4, declared));
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    int64_t size = 0;
    if (colon != std::string::npos)
        size = std::strtoll(text.c_str() + colon + 1, nullptr, 10);

    const std::wstring wideName = Utf8ToWide(name);
    context->SetAttachmentName(wideName);
    context->SetAttachmentType(Utf8ToWide(type ? type : ""));
    context->SetAttachmentSize(static_cast<int>(size));

    std::wstring path;
    if (!MakeLocalPathFromServerName(context->GetFolder(), wideName, path)) {
        LogWarning(L"Attachment refused, its name is not a plain file name: \"" + wideName + L"\"");
        soap->error = SOAP_EOF;
        return nullptr;
    }
    auto* received = new ReceivedFile(path, size, colon != std::string::npos);
    if (!received->file.IsOpen()) {
        soap->error = SOAP_EOF;
        delete received;
        return nullptr;
    }
    return received;
}

int DimeWrite(struct soap* soap, void* handle, const char* buffer, size_t length)
{
    auto* received = static_cast<ReceivedFile*>(handle);
    if (received->hasSize && received->written + static_cast<int64_t>(length) > received->declared) {
        LogWarning(L"Attachment larger than its declared size: \"" + received->file.GetPath() + L"\"");
        return SOAP_EOF;
    }
    size_t done = 0;
    while (done < length) {
        const size_t n = received->file.Write(buffer + done, length - done);
        if (n == 0)
            return SOAP_EOF;
        done += n;
    }
    received->written += static_cast<int64_t>(length);
    if (SoapUserContext* context = UserContext(soap))
        context->AddTransferred(static_cast<int64_t>(length));
    return SOAP_OK;
}

void DimeWriteClose(struct soap* soap, void* handle)
{
    auto* received = static_cast<ReceivedFile*>(handle);
    if (soap->error)
        received->file.SetDeleteOnClose(true);
    else if (received->written == 0)
        // An empty attachment still makes its file; a zero-length write reports nothing.
        static_cast<void>(received->file.Write("", 0));
    received->file.Close();
    delete received;
}

} // namespace TernServerAccess

// ---------------------------------------------------------------- pool

TernProxyPool::TernProxyPool() = default;
TernProxyPool::~TernProxyPool() = default;

TernServerAccess::LxSSvrProxyConnect* TernProxyPool::Acquire()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!mInUse) {
        mInUse = true;
        return &mPrimary;
    }
    mExtra.push_back(std::make_unique<TernServerAccess::LxSSvrProxyConnect>());
    return mExtra.back().get();
}

void TernProxyPool::Release(TernServerAccess::LxSSvrProxyConnect* proxy)
{
    if (proxy == &mPrimary) {
        // The call that read these responses has ended: free them before the next one.
        mPrimary.destroy();
        mPrimary.header = nullptr;
        mPrimary.fault = nullptr;
        std::lock_guard<std::recursive_mutex> lock(mLock);
        mInUse = false;
        return;
    }
    std::unique_ptr<TernServerAccess::LxSSvrProxyConnect> done;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        for (auto it = mExtra.begin(); it != mExtra.end(); ++it) {
            if (it->get() == proxy) {
                done = std::move(*it);
                mExtra.erase(it);
                break;
            }
        }
    }
    // `done` is deleted here, outside the lock.
}

// ---------------------------------------------------------------- server call

TernProxyPool& TernServerCall::GetProxyPool()
{
    static TernProxyPool pool;
    return pool;
}

TernServerAccess::LxSSvrProxyConnect* TernServerCall::AcquireProxy(TernProxyPool& pool) { return pool.Acquire(); }

TernServerCall::TernServerCall() : mProxy(AcquireProxy(GetProxyPool())) {}

TernServerCall::~TernServerCall() { GetProxyPool().Release(mProxy); }

bool TernServerCall::Execute(SoapCommand& command, SoapUserContext* context, bool showErrors)
{
    ovs__CRequest* request = command.PrepareRequest();
    if (!request)
        return false;
    const TernLoginData& login = TernLoginData::Instance();
    const int sessionId = login.GetSessionId();
    const int userId = login.GetUserId();
    request->mIdSesion = sessionId;
    request->mIdUsuario = userId;
    request->SetClientVersion(kTernClientVersion);

    mProxy->soap_header(static_cast<unsigned>(sessionId), true, static_cast<unsigned>(userId));
    mProxy->user = context;
    nslx__ExecCommandResponse response;
    const int result = mProxy->ExecCommand(request, response);
    mProxy->user = nullptr;

    if (result != SOAP_OK) {
        const TernSoapFault fault = TernGetSoapFault(mProxy);
        if (showErrors)
            TernErrorManager::Instance().ShowSoapFault(&fault);
        else if (mLogFailures)
            LogFailure(command, TernErrorManager::GetSoapFaultText(&fault, {}).value_or(std::wstring()));
        return false;
    }
    command.SetResponse(response.data);
    if (showErrors)
        TernErrorManager::Instance().ShowCommandError(command);
    else if (command.HasError() && mLogFailures)
        LogFailure(command, TernErrorManager::Instance().GetErrorText(command.GetErrorCode(), command.GetErrorText()));
    return !command.HasError();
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
    if (!ctx->error)
        return fault;
    soap_set_fault(ctx);
    if (const char** code = soap_faultcode(ctx); code && *code)
        fault.code = *code;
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
