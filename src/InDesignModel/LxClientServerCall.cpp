/*
 * Points a gSOAP proxy at a local port and sets its time-outs and identity before any call.
 */
#include "LxClientServerCall.h"

#include "TernClientConfig.h"
#include "TernSoapHttp.h"

LxClientServerCall::LxClientServerCall() : LxClientServerCall(TernClientConfig::Instance().GetLocalPort2()) {}

LxClientServerCall::LxClientServerCall(int port)
    : LxClientProxy(SOAP_C_UTFSTRING), mEndpoint("http://localhost:" + std::to_string(port))
{
    // gSOAP keeps only this pointer, so mEndpoint must stay unchanged while the proxy is used.
    soap_endpoint = mEndpoint.c_str();
    connect_timeout = kTimeoutSeconds;
    send_timeout = kTimeoutSeconds;
    recv_timeout = kTimeoutSeconds;
    TernSoapSetIdentity(this);
}
