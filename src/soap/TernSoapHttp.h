#pragma once

#include <string>

struct soap;

// The HTTP identity of the system: User-Agent "Tern Client", Server
// "Tern Server" and the realm "Tern Web Service" on a 401 answer.
void TernSoapSetIdentity(struct soap *ctx);

// Compressed messages (a context with SOAP_ENC_ZLIB output) go out as raw zlib
// "deflate" rather than the runtime's default gzip framing, on every send.
void TernSoapUseDeflate(struct soap *ctx);

// The context's fault as one text (as the runtime prints it), for the log.
std::wstring TernSoapFaultText(struct soap *ctx);
