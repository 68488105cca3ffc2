#include "LxSSvrProxyConnect.h"

#include "OvUTF8Conv.h"
#include "TernCallCancelScope.h"
#include "TernClientConfig.h"
#include "TernDimeCallbacks.h"
#include "TernSoapHttp.h"

#include <cstdio>
#include <string>
#include <sys/socket.h>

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
    TernCallCancelScope::MakeCancellable(this);
    // A peer that hangs up must fail the call, not raise SIGPIPE in the host.
    socket_flags = MSG_NOSIGNAL;
    // Socket buffers sized by the kernel (which grows them for large transfers)
    // rather than fixed at the runtime's 64 KiB.
    sndbuf = 0;
    rcvbuf = 0;
}

LxSSvrProxyConnect::~LxSSvrProxyConnect() = default;

} // namespace TernServerAccess
