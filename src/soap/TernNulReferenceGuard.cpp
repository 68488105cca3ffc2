#include "TernNulReferenceGuard.h"

#include "TernSoapPlugin.h"
#include "stdsoap2.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace ternnulguard {

// The runtime reads a reference as the up to seven bytes after '&' before ';', and a
// "#" or "#x" reference as the number that strtol makes of the rest: "&#0;", "&#x00;",
// "&#;" and "&#0a;" all give U+0000. The scan mirrors that; a reference may span two reads.
constexpr size_t kReferenceBytes = 7;

// The runtime decodes UTF-8 without checking it: a byte from 0x80 followed by another
// from 0x80 starts a sequence as long as the first byte says (two bytes below 0xE0, three
// below 0xF0, four below 0xF8, five below 0xFC, else six), its later bytes taken whatever
// they are, six low bits each. Overlong forms ("\xC0\x80") and stray continuation bytes
// ("\x80\x80") so decode to U+0000, as a zero byte reads as one.
struct Utf8Mirror {
    unsigned lead = 0; // a first byte whose second is awaited
    int left = 0;      // bytes of the sequence still to take
    uint32_t value = 0;
};

struct Guard {
    static constexpr char kId[] = "TernNulReferenceGuard";

    // The bytes before the HTTP header is parsed are raw (a compressed body among them);
    // the runtime hands the body over again, inflated, once the header is parsed.
    bool scanning = false;
    bool inReference = false;
    std::string reference;
    Utf8Mirror utf8;
    int (*previousPrepareRecv)(struct soap*, const char*, size_t) = nullptr;
    int (*previousInitRecv)(struct soap*) = nullptr;
    int (*previousParse)(struct soap*) = nullptr;

    void Hook(struct soap* ctx);
    void Reset()
    {
        scanning = false;
        inReference = false;
        utf8 = {};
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

// Feeds one byte to the mirror of the runtime's decoder; true when it ends a U+0000.
bool DecodesToNul(Utf8Mirror& m, unsigned char c)
{
    if (c == 0)
        return true; // never part of XML, whatever the runtime would make of it
    if (m.left > 0) {
        m.value = (m.value << 6) | (c & 0x3Fu);
        return --m.left == 0 && m.value == 0;
    }
    if (m.lead != 0) {
        const unsigned lead = m.lead;
        m.lead = 0;
        if (c >= 0x80) {
            const int extra = lead < 0xE0 ? 0 : lead < 0xF0 ? 1 : lead < 0xF8 ? 2 : lead < 0xFC ? 3 : 4;
            const unsigned mask = 0x3Fu >> (extra + 1);
            m.value = ((lead & mask) << 6) | (c & 0x3Fu);
            m.left = extra;
            return extra == 0 && m.value == 0;
        }
        // The first byte stands alone; this one is read afresh.
    }
    if (c >= 0x80)
        m.lead = c;
    return false;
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
    for (size_t i = 0; g->scanning && i < length; ++i) {
        if (Step(*g, data[i])) {
            g->inReference = false;
            return soap_sender_fault(ctx, "Character reference to U+0000", nullptr);
        }
        if (DecodesToNul(g->utf8, static_cast<unsigned char>(data[i]))) {
            g->utf8 = {};
            return soap_sender_fault(ctx, "Character U+0000", nullptr);
        }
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
    g->utf8 = {};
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
