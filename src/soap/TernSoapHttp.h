#pragma once

#include <string>

struct soap;

// The HTTP identity of the system: User-Agent "Tern Client", Server
// "Tern Server" and the realm "Tern Web Service" on a 401 answer.
void TernSoapSetIdentity(struct soap *ctx);

// Compressed messages (a context with SOAP_ENC_ZLIB output) go out as raw zlib
// "deflate" rather than the runtime's default gzip framing, on every send.
// It also sets the level as TernSoapSetDeflateLevel does.
void TernSoapUseDeflate(struct soap *ctx);

// Compression level of a message: the runtime's default, and none (stored blocks)
// for a message that carries DIME attachments. HTTP compresses the whole body, and
// attachments (images, PDFs, archives) barely shrink while deflating them costs many
// times the transfer; the body stays a deflate stream that every reader inflates.
constexpr unsigned short kTernDeflateLevelDefault = 6;
constexpr unsigned short kTernDeflateLevelAttachments = 0;
// Sets the level for the message about to be sent; for a send-preparing callback.
void TernSoapSetDeflateLevel(struct soap *ctx);

// The context's fault as one text (as the runtime prints it), for the log.
std::wstring TernSoapFaultText(struct soap *ctx);
