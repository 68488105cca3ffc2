#include "TernNulReferenceGuard.h"

#include "TernSoapPlugin.h"
#include "stdsoap2.h"

#include <cstdlib>
#include <string>

namespace ternnulguard {

// The runtime reads a reference as the up to seven bytes after '&' before ';', and a
// "#" or "#x" reference as the number that strtol makes of the rest: "&#0;", "&#x00;",
// "&#;" and "&#0a;" all give U+0000. The scan mirrors that; a reference may span two reads.
constexpr size_t kReferenceBytes = 7;

struct Guard {
    static constexpr char kId[] = "TernNulReferenceGuard";

    // The bytes before the HTTP header is parsed are raw (a compressed body among them);
    // the runtime hands the body over again, inflated, once the header is parsed.
    bool scanning = false;
    bool inReference = false;
    std::string reference;
    int (*previousPrepareRecv)(struct soap*, const char*, size_t) = nullptr;
    int (*previousInitRecv)(struct soap*) = nullptr;
    int (*previousParse)(struct soap*) = nullptr;

    void Hook(struct soap* ctx);
    void Reset()
    {
        scanning = false;
        inReference = false;
    }
};

Guard* Find(struct soap* ctx) { return TernSoapPlugin<Guard>::Find(ctx); }

bool IsNulReference(const std::string& reference)
{
    if (reference.empty() || reference[0] != '#')
        return false;
    const bool hex = reference.size() > 1 && (reference[1] == 'x' || reference[1] == 'X');
    return std::strtol(reference.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10) == 0;
}

// Feeds one byte; true when it ends a reference to U+0000.
bool Step(Guard& g, char c)
{
    if (g.inReference) {
        if (c != ';') {
            g.reference += c;
            if (g.reference.size() < kReferenceBytes)
                return false;
        }
        g.inReference = false;
        return IsNulReference(g.reference);
    }
    if (c == '&') {
        g.inReference = true;
        g.reference.clear();
    }
    return false;
}

int PrepareRecv(struct soap* ctx, const char* data, size_t length)
{
    Guard* g = Find(ctx);
    if (!g)
        return SOAP_OK;
    if (ctx->mode & (SOAP_ENC_DIME | SOAP_ENC_MIME))
        g->scanning = false; // attachments are binary: not scanned
    for (size_t i = 0; g->scanning && i < length; ++i)
        if (Step(*g, data[i])) {
            g->inReference = false;
            return soap_sender_fault(ctx, "Character reference to U+0000", nullptr);
        }
    return g->previousPrepareRecv ? g->previousPrepareRecv(ctx, data, length) : SOAP_OK;
}

int Parse(struct soap* ctx)
{
    Guard* g = Find(ctx);
    if (!g || !g->previousParse)
        return SOAP_OK;
    const int result = g->previousParse(ctx);
    g->scanning = result == SOAP_OK;
    g->inReference = false;
    return result;
}

int InitRecv(struct soap* ctx)
{
    Guard* g = Find(ctx);
    if (!g)
        return SOAP_OK;
    g->Reset();
    return g->previousInitRecv ? g->previousInitRecv(ctx) : SOAP_OK;
}

void Guard::Hook(struct soap* ctx)
{
    previousPrepareRecv = ctx->fpreparerecv;
    previousInitRecv = ctx->fprepareinitrecv;
    previousParse = ctx->fparse;
    ctx->fpreparerecv = PrepareRecv;
    ctx->fprepareinitrecv = InitRecv;
    ctx->fparse = Parse;
}

} // namespace ternnulguard

bool TernNulReferenceGuard::Install(struct soap* ctx)
{
    using namespace ternnulguard;
    if (Find(ctx))
        return true;
    return TernSoapPlugin<Guard>::Install(ctx, Guard());
}
