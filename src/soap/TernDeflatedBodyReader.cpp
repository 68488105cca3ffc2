#include "TernDeflatedBodyReader.h"

#include "TernSoapPlugin.h"
#include "stdsoap2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <string>
#include <string_view>
#include <zlib.h>

// Named, as the library compiles in unity batches.
namespace deflatedbodyreader {

using RecvFn = size_t (*)(struct soap*, char*, size_t);
using ParseHeaderFn = int (*)(struct soap*, const char*, const char*);
using PrepareFn = int (*)(struct soap*);

// The runtime's own receive and header parser, for a context that lost its reader.
struct RuntimeHooks {
    RecvFn recv = nullptr;
    ParseHeaderFn parseHeader = nullptr;
};

const RuntimeHooks& Runtime()
{
    static const RuntimeHooks hooks = [] {
        RuntimeHooks h;
        if (struct soap* fresh = soap_new()) {
            h.recv = fresh->frecv;
            h.parseHeader = fresh->fparsehdr;
            soap_free(fresh);
        }
        return h;
    }();
    return hooks;
}

// A chunk handed to the runtime: "\r\n", its length as eight hex digits, "\r\n", then
// the bytes; the last one is empty.
constexpr size_t kChunkHead = 12;
constexpr std::string_view kLastChunk = "\r\n0\r\n\r\n";
constexpr size_t kMaxChunk = 0x7FFFFFFF;
// A receive smaller than this gets its chunk through a buffer of kAsideSize.
constexpr size_t kMinDirect = 64;
constexpr size_t kAsideSize = 4096;
// Bytes read at once where stored data follows the framing (most of it is then read
// straight into the runtime's buffer).
constexpr size_t kFramingRead = 512;
// Longest chunk size or trailer line accepted.
constexpr size_t kMaxLine = 4096;
// The deflate window: how far back a compressed block may refer.
constexpr size_t kWindow = 32768;

bool SameText(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// What a header block says about the body behind it.
struct BodyFraming {
    bool decode = false; // a deflated body, chunked or of a length
    bool chunked = false;
    uint64_t length = 0;
    bool interim = false; // a "1xx" answer: another header block follows
};

// The framing of the header block `block` (its lines, up to and with the blank one).
// Only a block that says plainly how its deflated body is framed is decoded: one
// Content-Encoding "deflate", and either one Transfer-Encoding "chunked" or one
// Content-Length above 0, never both; an answer that has no body by its status is not.
BodyFraming Analyse(std::string_view block)
{
    BodyFraming framing;
    int encodings = 0, transfers = 0, lengths = 0;
    bool deflate = false, chunked = false, folded = false, lengthValid = false;
    uint64_t length = 0;
    int status = -1; // a request
    bool first = true;
    while (!block.empty()) {
        const size_t eol = block.find('\n');
        std::string_view line = block.substr(0, eol);
        block.remove_prefix(eol == std::string_view::npos ? block.size() : eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (Trim(line).empty())
                continue; // blank lines before the start line, skipped by the runtime too
            first = false;
            if (line.substr(0, 5) == "HTTP/") {
                const size_t space = line.find(' ');
                status = 0;
                for (size_t i = space == std::string_view::npos ? line.size() : space + 1;
                     i < line.size() && line[i] >= '0' && line[i] <= '9' && status < 1000; ++i)
                    status = status * 10 + (line[i] - '0');
            }
            continue;
        }
        if (line.empty())
            break;
        if (line.front() == ' ' || line.front() == '\t') {
            folded = true;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (SameText(key, "Content-Encoding")) {
            ++encodings;
            deflate = SameText(value, "deflate");
        } else if (SameText(key, "Transfer-Encoding")) {
            ++transfers;
            chunked = SameText(value, "chunked");
        } else if (SameText(key, "Content-Length")) {
            ++lengths;
            lengthValid = !value.empty() && value.size() <= 18 &&
                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            length = 0;
            for (char c : value)
                length = lengthValid ? length * 10 + static_cast<uint64_t>(c - '0') : 0;
        }
    }
    if (status >= 100 && status < 200) {
        framing.interim = true;
        return framing;
    }
    if (folded || encodings != 1 || !deflate || status == 204 || status == 304)
        return framing;
    if (transfers == 1 && chunked && lengths == 0) {
        framing.decode = true;
        framing.chunked = true;
    } else if (transfers == 0 && lengths == 1 && lengthValid && length > 0) {
        framing.decode = true;
        framing.length = length;
    }
    return framing;
}

struct ZStreamEnd {
    void operator()(z_stream* z) const
    {
        inflateEnd(z);
        delete z;
    }
};

// The reader of one context, kept as a runtime plug-in.
struct Reader {
    static constexpr char kId[] = "TernDeflatedBodyReader";

    RecvFn previousRecv = nullptr;
    ParseHeaderFn previousParseHeader = nullptr;
    PrepareFn previousInitRecv = nullptr;
    PrepareFn previousFinalRecv = nullptr;

    enum class Stage { kPassing, kHeader, kBody, kEnded, kFailed };
    Stage stage = Stage::kPassing;
    bool decoding = false; // the header block handed over opens a body decoded here
    int error = SOAP_OK;

    // Connection bytes read and not taken yet: in[begin, end).
    std::unique_ptr<char[]> in;
    size_t begin = 0, end = 0;
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET; // of the last read
    // Bytes owed to the runtime before any other: a header block, or a chunk made aside.
    std::string out;
    size_t outAt = 0;

    // The body's HTTP framing.
    bool chunked = false;
    uint64_t left = 0; // of the current chunk, or of the body
    bool inTrailer = false; // after the last chunk: trailer lines up to a blank one
    bool bodyEnded = false;

    // The zlib stream inside the body.
    enum class Part { kHeader, kBlock, kStoredLength, kStored, kCompressed, kTrailer, kDone };
    Part part = Part::kHeader;
    unsigned char field[4] = {};
    size_t fieldHave = 0;
    unsigned held = 0, heldBits = 0; // bits left of the last byte the raw inflate took
    unsigned char lastByte = 0;
    bool finalBlock = false;
    size_t storedLeft = 0;
    uint32_t adler = 1;
    uint64_t takenIn = 0, givenOut = 0;
    std::unique_ptr<z_stream, ZStreamEnd> z;
    bool zInSync = false; // the raw inflate stands where the stream does, with its history
    // The last output (up to kWindow bytes, circular), for a compressed block after stored ones.
    std::unique_ptr<unsigned char[]> window;
    size_t windowAt = 0, windowHave = 0;

    Reader() = default;
    Reader(Reader&&) = default;
    // A copy is a new connection's reader: the hooks, no state.
    Reader(const Reader& other)
        : previousRecv(other.previousRecv),
          previousParseHeader(other.previousParseHeader),
          previousInitRecv(other.previousInitRecv),
          previousFinalRecv(other.previousFinalRecv)
    {
    }
    Reader& operator=(const Reader&) = delete;

    void Hook(struct soap* ctx);
    void Reset()
    {
        stage = Stage::kPassing;
        begin = end = 0;
        out.clear();
        outAt = 0;
        BeginMessage(Stage::kPassing);
    }

    void BeginMessage(Stage first);
    size_t Read(struct soap* ctx, char* buffer, size_t length);

private:
    size_t TakeOut(char* buffer, size_t length);
    size_t Lower(struct soap* ctx, char* buffer, size_t length);
    size_t Pass(struct soap* ctx, char* buffer, size_t length);
    size_t Header(struct soap* ctx, char* buffer, size_t length);
    size_t Body(struct soap* ctx, char* buffer, size_t length);
    size_t Produce(struct soap* ctx, unsigned char* to, size_t room);
    bool Step(struct soap* ctx, unsigned char* to, size_t room, size_t& produced);
    bool Inflate(struct soap* ctx, unsigned char* to, size_t room, size_t& produced);
    size_t Fail(struct soap* ctx, int code);

    bool Fill(struct soap* ctx, size_t want);
    bool More(struct soap* ctx, bool mayBlock);
    size_t Payload(struct soap* ctx, bool mayBlock);
    bool ChunkLine(struct soap* ctx, bool mayBlock);
    void Take(size_t n);
    bool Field(struct soap* ctx, size_t n, bool mayBlock);

    bool RestartInflate();
    void KeepInflateHistory();
    void Produced(const unsigned char* bytes, size_t n, size_t blockLeftAfter);
    void Remember(const unsigned char* bytes, size_t n);
};

Reader* Find(struct soap* ctx) { return TernSoapPlugin<Reader>::Find(ctx); }

size_t Receive(struct soap* ctx, char* buffer, size_t length)
{
    if (Reader* reader = Find(ctx))
        return reader->Read(ctx, buffer, length);
    return Runtime().recv ? Runtime().recv(ctx, buffer, length) : 0;
}

// Under a decoded body the runtime reads a plain chunked one.
int ParseHeader(struct soap* ctx, const char* key, const char* value)
{
    Reader* reader = Find(ctx);
    const ParseHeaderFn next = reader ? reader->previousParseHeader : Runtime().parseHeader;
    if (!next)
        return SOAP_OK;
    if (reader && reader->decoding && key &&
        (SameText(key, "Content-Encoding") || SameText(key, "Transfer-Encoding") || SameText(key, "Content-Length")))
        return next(ctx, "Transfer-Encoding", "chunked");
    return next(ctx, key, value);
}

int InitRecv(struct soap* ctx)
{
    if (Reader* reader = Find(ctx)) {
        // Bytes read ahead belong to this connection's next message only while it stays
        // open and the last message was read to its end.
        if (!ctx->keep_alive || ctx->socket != reader->socket || reader->stage == Reader::Stage::kBody ||
            reader->stage == Reader::Stage::kFailed)
            reader->begin = reader->end = 0;
        reader->out.clear();
        reader->outAt = 0;
        // The runtime reads the message as it is when it already holds its start, or when
        // another receive sits above the reader's: one that waits on the socket (a
        // service's time-outs) would wait for bytes the reader holds already.
        const bool decodable = ctx->frecv == Receive && ctx->bufidx >= ctx->buflen;
        reader->BeginMessage(decodable ? Reader::Stage::kHeader : Reader::Stage::kPassing);
        return reader->previousInitRecv ? reader->previousInitRecv(ctx) : SOAP_OK;
    }
    return SOAP_OK;
}

// The runtime read the message to its end; a decoded body that failed fails it.
int FinalRecv(struct soap* ctx)
{
    Reader* reader = Find(ctx);
    if (!reader)
        return SOAP_OK;
    if (reader->stage == Reader::Stage::kFailed)
        return reader->error;
    return reader->previousFinalRecv ? reader->previousFinalRecv(ctx) : SOAP_OK;
}

void Reader::Hook(struct soap* ctx)
{
    previousRecv = ctx->frecv;
    previousParseHeader = ctx->fparsehdr;
    previousInitRecv = ctx->fprepareinitrecv;
    previousFinalRecv = ctx->fpreparefinalrecv;
    ctx->frecv = Receive;
    ctx->fparsehdr = ParseHeader;
    ctx->fprepareinitrecv = InitRecv;
    ctx->fpreparefinalrecv = FinalRecv;
}

void Reader::BeginMessage(Stage first)
{
    stage = first;
    decoding = false;
    error = SOAP_OK;
    chunked = false;
    left = 0;
    inTrailer = false;
    bodyEnded = false;
    part = Part::kHeader;
    fieldHave = 0;
    held = heldBits = 0;
    lastByte = 0;
    finalBlock = false;
    storedLeft = 0;
    adler = 1;
    takenIn = givenOut = 0;
    zInSync = false;
    windowAt = windowHave = 0;
}

size_t Reader::Read(struct soap* ctx, char* buffer, size_t length)
{
    if (length == 0)
        return 0;
    if (outAt < out.size())
        return TakeOut(buffer, length);
    switch (stage) {
    case Stage::kPassing:
        return Pass(ctx, buffer, length);
    case Stage::kHeader:
        return Header(ctx, buffer, length);
    case Stage::kBody:
        return Body(ctx, buffer, length);
    case Stage::kEnded:
    case Stage::kFailed:
        break;
    }
    return 0;
}

size_t Reader::TakeOut(char* buffer, size_t length)
{
    const size_t n = std::min(length, out.size() - outAt);
    std::memcpy(buffer, out.data() + outAt, n);
    outAt += n;
    if (outAt == out.size()) {
        out.clear();
        outAt = 0;
    }
    return n;
}

size_t Reader::Lower(struct soap* ctx, char* buffer, size_t length)
{
    socket = ctx->socket;
    return previousRecv ? previousRecv(ctx, buffer, length) : 0;
}

size_t Reader::Pass(struct soap* ctx, char* buffer, size_t length)
{
    if (begin < end) {
        const size_t n = std::min(length, end - begin);
        std::memcpy(buffer, in.get() + begin, n);
        begin += n;
        return n;
    }
    return Lower(ctx, buffer, length);
}

// Reads until the buffer holds a whole header block, hands it over, and decides how
// the body behind it is read.
size_t Reader::Header(struct soap* ctx, char* buffer, size_t length)
{
    for (;;) {
        // The block ends at its first blank line after the start line.
        size_t at = begin, blockEnd = 0;
        bool started = false;
        while (at < end) {
            const char* nl = static_cast<const char*>(std::memchr(in.get() + at, '\n', end - at));
            if (!nl)
                break;
            const size_t next = static_cast<size_t>(nl - in.get()) + 1;
            const bool blank = next - at == 1 || (next - at == 2 && in[at] == '\r');
            if (blank && started) {
                blockEnd = next;
                break;
            }
            started = started || !Trim(std::string_view(in.get() + at, next - at - 1)).empty();
            at = next;
        }
        if (blockEnd) {
            const std::string_view block(in.get() + begin, blockEnd - begin);
            const BodyFraming framing = Analyse(block);
            out.assign(block);
            outAt = 0;
            begin = blockEnd;
            if (framing.decode) {
                stage = Stage::kBody;
                decoding = true;
                chunked = framing.chunked;
                left = framing.chunked ? 0 : framing.length;
            } else if (!framing.interim) {
                stage = Stage::kPassing;
            }
            return TakeOut(buffer, length);
        }
        if (end - begin >= TernDeflatedBodyReader::kBufferSize || !Fill(ctx, TernDeflatedBodyReader::kBufferSize)) {
            // A block too large for the buffer, or the connection ended inside it: the
            // runtime reads what there is as it would.
            stage = Stage::kPassing;
            return begin < end ? Pass(ctx, buffer, length) : 0;
        }
    }
}

// One chunk of inflated body, or the last chunk once the stream and the body ended.
size_t Reader::Body(struct soap* ctx, char* buffer, size_t length)
{
    if (length < kMinDirect) {
        std::string aside(kAsideSize, '\0');
        const size_t n = Body(ctx, aside.data(), aside.size());
        aside.resize(n);
        out = std::move(aside);
        outAt = 0;
        return n ? TakeOut(buffer, length) : 0;
    }
    const size_t room = std::min(length - kChunkHead, kMaxChunk);
    const size_t produced = Produce(ctx, reinterpret_cast<unsigned char*>(buffer) + kChunkHead, room);
    if (stage == Stage::kFailed)
        return 0;
    if (produced > 0) {
        static const char kHex[] = "0123456789abcdef";
        buffer[0] = '\r';
        buffer[1] = '\n';
        for (int i = 0; i < 8; ++i)
            buffer[2 + i] = kHex[(produced >> (28 - 4 * i)) & 0xF];
        buffer[10] = '\r';
        buffer[11] = '\n';
        return kChunkHead + produced;
    }
    if (part == Part::kDone && bodyEnded) {
        stage = Stage::kEnded;
        std::memcpy(buffer, kLastChunk.data(), kLastChunk.size());
        return kLastChunk.size();
    }
    return 0;
}

size_t Reader::Fail(struct soap* ctx, int code)
{
    stage = Stage::kFailed;
    error = code;
    if (!ctx->error)
        ctx->error = code;
    return 0;
}

// Reads more of the connection after what the buffer holds; false when nothing came.
bool Reader::Fill(struct soap* ctx, size_t want)
{
    if (!in)
        in.reset(new char[TernDeflatedBodyReader::kBufferSize]);
    if (begin == end)
        begin = end = 0;
    if (TernDeflatedBodyReader::kBufferSize - end < want && begin > 0) {
        std::memmove(in.get(), in.get() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    want = std::min(want, TernDeflatedBodyReader::kBufferSize - end);
    if (want == 0)
        return false;
    const size_t n = Lower(ctx, in.get() + end, want);
    end += n;
    return n > 0;
}

// More body bytes into the buffer, when a wait is allowed: false without, or when the
// connection ended (the message then fails).
bool Reader::More(struct soap* ctx, bool mayBlock)
{
    if (!mayBlock)
        return false;
    const bool stored = part == Part::kStored || part == Part::kStoredLength || (part == Part::kBlock && !zInSync);
    const size_t want = std::min<uint64_t>(stored ? kFramingRead : TernDeflatedBodyReader::kBufferSize,
                                           chunked || left == 0 ? UINT64_MAX : left);
    if (Fill(ctx, want))
        return true;
    Fail(ctx, SOAP_EOF);
    return false;
}

// The body bytes in the buffer from `begin` up to the next framing (a chunk line),
// reading or parsing framing first as needed; 0 when none can be had without a wait
// that is not allowed, at the body's end, or when the message failed.
size_t Reader::Payload(struct soap* ctx, bool mayBlock)
{
    for (;;) {
        if (bodyEnded || stage == Stage::kFailed)
            return 0;
        if (!chunked && left == 0) {
            bodyEnded = true;
            return 0;
        }
        if (left > 0) {
            if (begin < end)
                return static_cast<size_t>(std::min<uint64_t>(end - begin, left));
            if (!More(ctx, mayBlock))
                return 0;
            continue;
        }
        if (!ChunkLine(ctx, mayBlock))
            return 0;
    }
}

// Parses the framing line at `begin` (the end of a chunk, a chunk's size, a trailer
// line); false when it is not all there yet and no wait is allowed, or on an error.
bool Reader::ChunkLine(struct soap* ctx, bool mayBlock)
{
    for (;;) {
        const char* nl =
            begin < end ? static_cast<const char*>(std::memchr(in.get() + begin, '\n', end - begin)) : nullptr;
        if (!nl) {
            if (end - begin > kMaxLine) {
                Fail(ctx, SOAP_HTTP_ERROR);
                return false;
            }
            if (!More(ctx, mayBlock))
                return false;
            continue;
        }
        std::string_view line(in.get() + begin, static_cast<size_t>(nl - (in.get() + begin)));
        begin = static_cast<size_t>(nl - in.get()) + 1;
        line = Trim(line);
        if (inTrailer) {
            if (line.empty()) {
                bodyEnded = true;
                return true;
            }
            continue;
        }
        if (line.empty())
            continue; // the end of the chunk before
        uint64_t size = 0;
        size_t digits = 0;
        for (char c : line) {
            const int v = c >= '0' && c <= '9'           ? c - '0'
                : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                         : -1;
            if (v < 0)
                break;
            size = size * 16 + static_cast<uint64_t>(v);
            if (++digits > 16 || size > kMaxChunk) {
                Fail(ctx, SOAP_HTTP_ERROR);
                return false;
            }
        }
        const std::string_view rest = Trim(line.substr(digits));
        if (digits == 0 || (!rest.empty() && rest.front() != ';')) {
            Fail(ctx, SOAP_HTTP_ERROR);
            return false;
        }
        if (size == 0)
            inTrailer = true;
        else {
            left = size;
            return true;
        }
    }
}

void Reader::Take(size_t n)
{
    begin += n;
    left -= n;
}

// Gathers the next `n` stream bytes (a header, a stored block's lengths, the trailer)
// into `field`; false until all are there.
bool Reader::Field(struct soap* ctx, size_t n, bool mayBlock)
{
    while (fieldHave < n) {
        const size_t available = Payload(ctx, mayBlock);
        if (available == 0)
            return false;
        const size_t take = std::min(available, n - fieldHave);
        std::memcpy(field + fieldHave, in.get() + begin, take);
        fieldHave += take;
        takenIn += take;
        Take(take);
    }
    fieldHave = 0;
    return true;
}

// The raw inflate set to start a block at a byte edge, after stored blocks read here:
// its history is the last output.
bool Reader::RestartInflate()
{
    if (!z) {
        std::unique_ptr<z_stream, ZStreamEnd> fresh(new z_stream{});
        if (inflateInit2(fresh.get(), -MAX_WBITS) != Z_OK) {
            delete fresh.release();
            return false;
        }
        z = std::move(fresh);
    } else if (inflateReset(z.get()) != Z_OK) {
        return false;
    }
    if (windowHave > 0) {
        // Oldest first: from `windowAt` on once the window has wrapped, then the rest.
        const bool wrapped = windowHave == kWindow;
        const size_t oldest = wrapped ? windowAt : 0, firstPart = wrapped ? kWindow - windowAt : windowHave;
        if (inflateSetDictionary(z.get(), window.get() + oldest, static_cast<uInt>(firstPart)) != Z_OK)
            return false;
        if (wrapped && windowAt > 0 && inflateSetDictionary(z.get(), window.get(), static_cast<uInt>(windowAt)) != Z_OK)
            return false;
    }
    zInSync = true;
    return true;
}

// Before stored blocks are read here after compressed ones: the window is the raw
// inflate's history.
void Reader::KeepInflateHistory()
{
    if (!zInSync)
        return;
    zInSync = false;
    if (!window)
        window.reset(new unsigned char[kWindow]);
    uInt have = 0;
    if (inflateGetDictionary(z.get(), window.get(), &have) != Z_OK)
        have = 0;
    windowHave = have;
    windowAt = have % kWindow;
}

// `n` bytes of output: summed, counted, and kept in the window where a later
// compressed block may refer to them (the raw inflate keeps its own while it runs):
// the bytes of a stored block that are followed by a whole window of the same block
// never are.
void Reader::Produced(const unsigned char* bytes, size_t n, size_t blockLeftAfter)
{
    adler = libdeflate_adler32(adler, bytes, n);
    givenOut += n;
    if (part != Part::kStored)
        return;
    const size_t skip = n + blockLeftAfter > kWindow ? std::min(n, n + blockLeftAfter - kWindow) : 0;
    Remember(bytes + skip, n - skip);
}

void Reader::Remember(const unsigned char* bytes, size_t n)
{
    if (n == 0)
        return;
    if (!window)
        window.reset(new unsigned char[kWindow]);
    if (n >= kWindow) {
        std::memcpy(window.get(), bytes + n - kWindow, kWindow);
        windowAt = 0;
        windowHave = kWindow;
        return;
    }
    const size_t first = std::min(n, kWindow - windowAt);
    std::memcpy(window.get() + windowAt, bytes, first);
    std::memcpy(window.get(), bytes + first, n - first);
    windowAt = (windowAt + n) % kWindow;
    windowHave = std::min(kWindow, windowHave + n);
}

// Inflates into `to` up to `room` bytes. Waits for the connection only while nothing
// was produced, so that the runtime gets what there is; 0 when the stream and the body
// ended (Part::kDone, bodyEnded) or the message failed.
size_t Reader::Produce(struct soap* ctx, unsigned char* to, size_t room)
{
    size_t produced = 0;
    while (produced < room && stage == Stage::kBody && Step(ctx, to, room, produced))
        continue;
    if (stage == Stage::kBody && bodyEnded && part != Part::kDone)
        return Fail(ctx, SOAP_ZLIB_ERROR); // the body ended inside the stream
    return stage == Stage::kFailed ? 0 : produced;
}

// One step of the stream: false when the next needs a wait that is not allowed (something
// was produced), at the body's end, or on a failure.
bool Reader::Step(struct soap* ctx, unsigned char* to, size_t room, size_t& produced)
{
    const bool mayBlock = produced == 0;
    switch (part) {
    case Part::kHeader: {
        if (!Field(ctx, 2, mayBlock))
            return false;
        const unsigned cmf = field[0], flg = field[1];
        // Deflate with a window of at most 32 KiB, no preset dictionary.
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (flg & 0x20) || ((cmf << 8) | flg) % 31 != 0)
            return Fail(ctx, SOAP_ZLIB_ERROR);
        part = Part::kBlock;
        return true;
    }
    case Part::kBlock: {
        // Three bits: the last block's flag and the block's type, from what the raw
        // inflate left of its last byte and the next byte, looked at and not taken.
        unsigned bits = held;
        if (heldBits < 3) {
            if (!Payload(ctx, mayBlock))
                return false;
            bits |= static_cast<unsigned>(static_cast<unsigned char>(in[begin])) << heldBits;
        }
        finalBlock = bits & 1;
        const unsigned type = (bits >> 1) & 3;
        if (type == 3)
            return Fail(ctx, SOAP_ZLIB_ERROR);
        if (type != 0) {
            if (!zInSync && !RestartInflate())
                return Fail(ctx, SOAP_ZLIB_ERROR);
            part = Part::kCompressed;
            return true;
        }
        // Stored: the rest of the byte is padding, the lengths follow.
        KeepInflateHistory();
        if (heldBits < 3) {
            ++takenIn;
            Take(1);
        }
        held = heldBits = 0;
        part = Part::kStoredLength;
        return true;
    }
    case Part::kStoredLength: {
        if (!Field(ctx, 4, mayBlock))
            return false;
        const unsigned len = field[0] | (field[1] << 8), nlen = field[2] | (field[3] << 8);
        if (len != (~nlen & 0xFFFF))
            return Fail(ctx, SOAP_ZLIB_ERROR);
        storedLeft = len;
        part = storedLeft ? Part::kStored : finalBlock ? Part::kTrailer : Part::kBlock;
        return true;
    }
    case Part::kStored: {
        const size_t want = std::min(storedLeft, room - produced);
        size_t n = 0;
        if (begin == end && left > 0) {
            // Nothing buffered inside a chunk's data: straight into the runtime's buffer.
            if (!mayBlock)
                return false;
            n = Lower(ctx, reinterpret_cast<char*>(to + produced), static_cast<size_t>(std::min<uint64_t>(want, left)));
            if (n == 0)
                return Fail(ctx, SOAP_EOF);
            left -= n;
        } else {
            const size_t available = Payload(ctx, mayBlock);
            if (available == 0)
                return false;
            n = std::min(want, available);
            std::memcpy(to + produced, in.get() + begin, n);
            Take(n);
        }
        takenIn += n;
        storedLeft -= n;
        Produced(to + produced, n, storedLeft);
        produced += n;
        if (storedLeft == 0)
            part = finalBlock ? Part::kTrailer : Part::kBlock;
        return true;
    }
    case Part::kCompressed:
        return Inflate(ctx, to, room, produced);
    case Part::kTrailer: {
        if (!Field(ctx, 4, mayBlock))
            return false;
        const uint32_t sum =
            (uint32_t{field[0]} << 24) | (uint32_t{field[1]} << 16) | (uint32_t{field[2]} << 8) | field[3];
        if (sum != adler)
            return Fail(ctx, SOAP_ZLIB_ERROR);
        part = Part::kDone;
        return true;
    }
    case Part::kDone: {
        // Bytes after the stream are read and dropped, as the runtime's inflate did.
        const size_t available = Payload(ctx, mayBlock);
        Take(available);
        return available > 0;
    }
    }
    return false;
}

// A compressed block through the raw inflate, up to its end or as far as the input
// and the room allow.
bool Reader::Inflate(struct soap* ctx, unsigned char* to, size_t room, size_t& produced)
{
    size_t available = Payload(ctx, false);
    for (;;) {
        z->next_in = reinterpret_cast<Bytef*>(in.get() + begin);
        z->avail_in = static_cast<uInt>(std::min<size_t>(available, UINT32_MAX));
        z->next_out = to + produced;
        z->avail_out = static_cast<uInt>(std::min<size_t>(room - produced, UINT32_MAX));
        const uInt inBefore = z->avail_in, outBefore = z->avail_out;
        const int ret = inflate(z.get(), Z_BLOCK);
        const size_t took = inBefore - z->avail_in, gave = outBefore - z->avail_out;
        if (took > 0) {
            lastByte = static_cast<unsigned char>(in[begin + took - 1]);
            takenIn += took;
            Take(took);
        }
        if (gave > 0) {
            Produced(to + produced, gave, 0);
            produced += gave;
        }
        if (ret != Z_OK && ret != Z_BUF_ERROR && ret != Z_STREAM_END)
            return Fail(ctx, SOAP_ZLIB_ERROR);
        // The runtime's guard against explosive decompression.
        if (givenOut > SOAP_MAXINFLATESIZE &&
            static_cast<double>(takenIn) / static_cast<double>(givenOut) < SOAP_MINDEFLATERATIO)
            return Fail(ctx, SOAP_ZLIB_ERROR);
        if (ret == Z_STREAM_END || (z->data_type & 128)) {
            // At a block's end: the bits left of the last byte start the next block, or
            // are the padding before the trailer after the last one.
            heldBits = static_cast<unsigned>(z->data_type & 7);
            held = heldBits ? static_cast<unsigned>(lastByte) >> (8 - heldBits) : 0;
            if (ret == Z_STREAM_END || (z->data_type & 64)) {
                held = heldBits = 0;
                part = Part::kTrailer;
            } else {
                part = Part::kBlock;
            }
            return true;
        }
        if (took > 0 || gave > 0 || produced == room)
            return true;
        // No progress: the inflate needs more of the stream.
        if (available > 0)
            return Fail(ctx, SOAP_ZLIB_ERROR);
        available = Payload(ctx, produced == 0);
        if (available == 0)
            return false;
    }
}

} // namespace deflatedbodyreader

bool TernDeflatedBodyReader::Install(struct soap* ctx)
{
    using namespace deflatedbodyreader;
    if (!ctx)
        return false;
    if (Find(ctx))
        return true;
    static_cast<void>(Runtime()); // the runtime's own hooks, taken before any thread needs them
    return TernSoapPlugin<Reader>::Install(ctx, Reader());
}
