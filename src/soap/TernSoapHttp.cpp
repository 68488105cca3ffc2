/*
 * Puts its own names into the HTTP headers a context sends and switches its compressed output to
 * zlib deflate. Identity works by replacing the context's header callback with a wrapper that
 * rewrites the value and then calls the runtime's callback, kept once for the whole process.
 * Compression is set in a callback that runs before each send, because the mode bits it reads can
 * differ from one message to the next.
 */
#include "TernSoapHttp.h"

#include "stdsoap2.h"

#include "OvUTF8Conv.h"

#include <atomic>
#include <cstring>

namespace {

using PostHeader = int (*)(struct soap *, const char *, const char *);
std::atomic<PostHeader> gRuntimePostHeader{nullptr};

int TernPostHeader(struct soap *ctx, const char *key, const char *value)
{
    if (key && value) {
        if (!std::strcmp(key, "User-Agent"))
            value = "Tern Client";
        else if (!std::strcmp(key, "Server"))
            value = "Tern Server";
        else if (!std::strcmp(key, "WWW-Authenticate") && std::strstr(value, "gSOAP"))
            value = "Basic realm=\"Tern Web Service\""; // the runtime's own realm: no realm was set
    }
    PostHeader runtime = gRuntimePostHeader.load();
    return runtime ? runtime(ctx, key, value) : SOAP_OK;
}

int DeflateOnSend(struct soap *ctx)
{
    if (ctx->mode & SOAP_ENC_ZLIB)
        ctx->zlib_out = SOAP_ZLIB_DEFLATE;
    TernSoapSetDeflateLevel(ctx);
    return SOAP_OK;
}

} // namespace

void TernSoapSetIdentity(struct soap *ctx)
{
    if (!ctx)
        return;
    if (ctx->fposthdr != TernPostHeader) {
        // Only the first callback met is stored; later contexts leave it unchanged. The test above
        // keeps the wrapper from being stored as its own target, which would make it call itself
        // without end.
        PostHeader expected = nullptr;
        gRuntimePostHeader.compare_exchange_strong(expected, ctx->fposthdr);
        ctx->fposthdr = TernPostHeader;
    }
    if (!ctx->authrealm)
        ctx->authrealm = "Tern Web Service";
}

void TernSoapSetDeflateLevel(struct soap *ctx)
{
    if (ctx)
        ctx->z_level = (ctx->mode & SOAP_ENC_DIME) ? kTernDeflateLevelAttachments : kTernDeflateLevelDefault;
}

void TernSoapUseDeflate(struct soap *ctx)
{
    if (ctx)
        ctx->fprepareinitsend = DeflateOnSend;
}

std::wstring TernSoapFaultText(struct soap *ctx)
{
    char buffer[1024] = {};
    soap_sprint_fault(ctx, buffer, sizeof buffer);
    return Utf8ToWide(buffer);
}
