#include "LxSSvrProxyConnect.h"

#include "OvUTF8Conv.h"
#include "TernCallCancelScope.h"
#include "TernClientConfig.h"
#include "TernDeflatedBodyReader.h"
#include "TernDimeCallbacks.h"
#include "TernLog/TernLog.h"
#include "TernSoapHttp.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace TernServerAccess {

namespace {

thread_local LxSSvrProxyConnect::CallWatch* tWatch = nullptr;

// After a receive that gave nothing: the peer has closed or reset the connection
// (rather than the wait having timed out or been cancelled) when the socket reports
// so at once.
bool PeerClosed(SOAP_SOCKET socket)
{
    if (!soap_valid_socket(socket))
        return true;
    pollfd p{socket, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

size_t WatchedReceive(struct soap* ctx, char* buffer, size_t length)
{
    const size_t n = TernCallCancelScope::Receive(ctx, buffer, length);
    if (tWatch) {
        tWatch->received += n;
        if (n == 0 && (ctx->errnum == ECONNRESET || PeerClosed(ctx->socket)))
            tWatch->hungUp = true;
    }
    return n;
}

// The open that MakeCancellable installs, wrapped to note a new connection.
using OpenFn = SOAP_SOCKET (*)(struct soap*, const char*, const char*, int);
std::atomic<OpenFn> gCancellableOpen{nullptr};

SOAP_SOCKET WatchedOpen(struct soap* ctx, const char* endpoint, const char* host, int port)
{
    if (tWatch)
        tWatch->opened = true;
    return gCancellableOpen.load(std::memory_order_relaxed)(ctx, endpoint, host, port);
}

void* WatchedDimeReadOpen(struct soap* ctx, void* handle, const char* id, const char* type, const char* options)
{
    if (tWatch)
        tWatch->sentAttachment = true;
    return DimeReadOpen(ctx, handle, id, type, options);
}

} // namespace

LxSSvrProxyConnect::CallWatch::CallWatch() : mOuter(tWatch) { tWatch = this; }

LxSSvrProxyConnect::CallWatch::~CallWatch() { tWatch = mOuter; }

bool LxSSvrProxyConnect::CallWatch::FailedOnStaleConnection(const struct soap* ctx) const
{
    if (opened || received != 0 || sentAttachment)
        return false;
    return hungUp || ctx->errnum == EPIPE || ctx->errnum == ECONNRESET;
}

LxSSvrProxyConnect::LxSSvrProxyConnect()
{
    const TernClientConfig& config = TernClientConfig::Instance();
    const std::string host = WideToUtf8(config.GetHost());
    std::snprintf(mEndpoint, sizeof mEndpoint, "http://%s:%d", host.c_str(), config.GetPort());
    Configure();
    soap_endpoint = mEndpoint;
}

void LxSSvrProxyConnect::Reset()
{
    const char* endpoint = soap_endpoint;
    const int connect = connect_timeout, send = send_timeout, receive = recv_timeout;
    void* const context = user;
    if (soap_valid_socket(socket))
        soap_force_close_socket();
    LxSSvrProxy::reset();
    Configure();
    soap_endpoint = endpoint;
    connect_timeout = connect;
    send_timeout = send;
    recv_timeout = receive;
    user = context;
}

void LxSSvrProxyConnect::Configure()
{
    soap_imode(this, SOAP_IO_CHUNK | SOAP_IO_KEEPALIVE);
    soap_omode(this, SOAP_IO_CHUNK | SOAP_IO_KEEPALIVE);
    TernSoapSetIdentity(this);
    soap_set_omode(this, SOAP_ENC_ZLIB);
    TernSoapUseDeflate(this);
    fdimereadopen = WatchedDimeReadOpen;
    fdimeread = DimeRead;
    fdimereadclose = DimeReadClose;
    fdimewriteopen = DimeWriteOpen;
    fdimewrite = DimeWrite;
    fdimewriteclose = DimeWriteClose;
    recv_timeout = 0;
    send_timeout = 0;
    // Calls inside a cancel scope can be given up (every copy of this context too).
    TernCallCancelScope::MakeCancellable(this);
    gCancellableOpen.store(fopen, std::memory_order_relaxed); // the same function for every proxy
    fopen = WatchedOpen;
    frecv = WatchedReceive;
    // A deflated answer is inflated on its way in, not by the runtime's inflate.
    if (!TernDeflatedBodyReader::Install(this))
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
            << "Server connection: deflated answers are read by the runtime's inflate";
    // A peer that hangs up must fail the call, not raise SIGPIPE in the host.
    socket_flags = MSG_NOSIGNAL;
    // Socket buffers sized by the kernel (which grows them for large transfers)
    // rather than fixed at the runtime's 64 KiB.
    sndbuf = 0;
    rcvbuf = 0;
}

LxSSvrProxyConnect::~LxSSvrProxyConnect()
{
    if (soap_valid_socket(socket))
        soap_force_close_socket();
}

} // namespace TernServerAccess
