#pragma once

struct soap;

// The HTTP identity of the system: User-Agent "Tern Client", Server
// "Tern Server" and the realm "Tern Web Service" on a 401 answer.
void TernSoapSetIdentity(struct soap *ctx);
