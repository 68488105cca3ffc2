// The deflated-body reader on a context that reads from memory: the runtime gets the
// body inflated, byte for byte, however the stream's blocks (stored, compressed, both
// with references across them), the HTTP chunks and the reads fall; a damaged or cut
// body fails the message; messages behind each other on one connection stay apart.
#include "TernDeflatedBodyReader.h"
#include "stdsoap2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

namespace {

// The connection: its bytes, handed out in reads of the given sizes in turn.
struct Wire {
    std::string bytes;
    std::vector<size_t> reads{SIZE_MAX};
    size_t at = 0, read = 0;
};

size_t ReceiveWire(struct soap* s, char* buffer, size_t length)
{
    auto* wire = static_cast<Wire*>(s->user);
    const size_t n = std::min({length, wire->bytes.size() - wire->at, wire->reads[wire->read++ % wire->reads.size()]});
    std::memcpy(buffer, wire->bytes.data() + wire->at, n);
    wire->at += n;
    return n;
}

// One zlib stream of the parts, each deflated at its level (0: stored blocks).
std::string Deflate(const std::vector<std::pair<std::string, int>>& parts)
{
    size_t total = 64;
    for (const auto& part : parts)
        total += compressBound(static_cast<uLong>(part.first.size())) + 64;
    std::string out(total, '\0');
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, parts.empty() ? 6 : parts[0].second), Z_OK);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(deflateParams(&z, parts[i].second, Z_DEFAULT_STRATEGY), Z_OK);
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parts[i].first.data()));
        z.avail_in = static_cast<uInt>(parts[i].first.size());
        EXPECT_EQ(deflate(&z, Z_NO_FLUSH), Z_OK);
        EXPECT_EQ(z.avail_in, 0u);
    }
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The body in HTTP chunks of `chunk` bytes, as the runtime writes them.
std::string Chunked(const std::string& body, size_t chunk)
{
    std::string out;
    char line[32];
    for (size_t at = 0; at < body.size(); at += chunk) {
        const size_t n = std::min(chunk, body.size() - at);
        std::snprintf(line, sizeof line, "%s%zX\r\n", at ? "\r\n" : "", n);
        out += line;
        out.append(body, at, n);
    }
    return out + (body.empty() ? "0\r\n\r\n" : "\r\n0\r\n\r\n");
}

// An answer with `body` deflated: chunked in `chunk` bytes, or with its length when 0.
std::string Answer(const std::string& stream, size_t chunk)
{
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: deflate\r\n";
    if (chunk == 0)
        return head + "Content-Length: " + std::to_string(stream.size()) + "\r\n\r\n" + stream;
    return head + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(stream, chunk);
}

std::string Random(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (auto& c : bytes) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        c = static_cast<char>(seed);
    }
    return bytes;
}

std::string Text(size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "<item n=\"" + std::to_string(i % 977) + "\">record " + std::to_string(i * 7919 % 10007) + "</item>\n";
    text.resize(size);
    return text;
}

struct Received {
    int error = SOAP_OK;
    std::string body;
};

// A context reading `wire` through the reader, keeping its connection between messages.
struct Reading {
    Wire wire;
    struct soap* s = soap_new1(SOAP_IO_KEEPALIVE);
    explicit Reading(std::string bytes, std::vector<size_t> reads = {SIZE_MAX})
    {
        wire.bytes = std::move(bytes);
        wire.reads = std::move(reads);
        s->user = &wire;
        s->frecv = ReceiveWire;
        s->keep_alive = 1;
        EXPECT_TRUE(TernDeflatedBodyReader::Install(s));
    }
    ~Reading()
    {
        soap_destroy(s);
        soap_end(s);
        soap_free(s);
    }
    // The next message's body, as the runtime reads it, and the error at its end.
    Received Next()
    {
        Received got;
        if (soap_begin_recv(s) != SOAP_OK) {
            got.error = s->error;
            return got;
        }
        size_t length = 0;
        const char* body = soap_http_get_body(s, &length);
        if (body)
            got.body.assign(body, length);
        const int error = s->error;
        got.error = soap_end_recv(s) != SOAP_OK ? s->error : error;
        return got;
    }
};

} // namespace

// Every stream arrives whole through every way of cutting it: chunks of 3 bytes put the
// trailer and the stored blocks' lengths across chunks, reads of one byte across reads.
TEST(DeflatedBodyReader, InflatesEveryBlockKindHoweverTheBytesArrive)
{
    const std::string random = Random(200000, 7), text = Text(150000);
    // Few repeats: many compressed blocks, each starting where the one before left a byte.
    std::string letters = Random(300000, 5);
    for (auto& c : letters)
        c = static_cast<char>('a' + (c & 15));
    // The last part repeats the end of the stored run: its compressed blocks refer back into it.
    const std::string echo = random.substr(random.size() - 20000) + text.substr(0, 5000);
    struct Stream {
        const char* name;
        std::vector<std::pair<std::string, int>> parts;
    } streams[] = {
        {"stored blocks", {{random, 0}}},
        {"compressed blocks", {{text, 6}}},
        {"many compressed blocks", {{letters, 6}}},
        {"compressed, stored, compressed referring back", {{text.substr(0, 40000), 6}, {random, 0}, {echo, 6}}},
        {"stored after a short compressed run", {{"abc", 1}, {random.substr(0, 70000), 0}, {"abcabc", 9}}},
        {"the last block stored", {{letters.substr(0, 1000), 6}, {random.substr(0, 1000), 0}}},
        {"empty", {}},
    };
    struct Cut {
        size_t chunk; // 0: a Content-Length body
        std::vector<size_t> reads;
    } cuts[] = {
        {65536, {SIZE_MAX}}, {65536, {1}}, {3, {4096}}, {4093, {7, 65536, 13}}, {0, {SIZE_MAX}}, {0, {5, 70000}},
    };
    for (const auto& stream : streams) {
        std::string plain;
        for (const auto& part : stream.parts)
            plain += part.first;
        const std::string deflated = Deflate(stream.parts);
        for (const auto& cut : cuts) {
            SCOPED_TRACE(std::string(stream.name) + ", chunk " + std::to_string(cut.chunk) + ", first read " +
                         std::to_string(cut.reads[0]));
            if (cut.chunk == 0 && deflated.empty())
                continue;
            Reading reading(Answer(deflated, cut.chunk), cut.reads);
            const Received got = reading.Next();
            EXPECT_EQ(got.error, SOAP_OK);
            EXPECT_EQ(got.body.size(), plain.size());
            EXPECT_TRUE(got.body == plain);
        }
    }
}

// A damaged or cut body is a failed message, never one that reads as complete.
TEST(DeflatedBodyReader, DamagedOrCutBodiesFail)
{
    const std::string random = Random(100000, 3);
    const std::string stored = Deflate({{random, 0}}), compressed = Deflate({{Text(100000), 6}});
    const auto flip = [](std::string s, size_t from_end) {
        s[s.size() - from_end] ^= 0x10;
        return s;
    };
    struct Case {
        const char* name;
        std::string wire;
        int error;
    } cases[] = {
        {"wrong sum", Answer(flip(stored, 1), 65536), SOAP_ZLIB_ERROR},
        {"stored byte changed", Answer(flip(stored, 5000), 65536), SOAP_ZLIB_ERROR},
        {"compressed byte changed", Answer(flip(compressed, 100), 65536), SOAP_ZLIB_ERROR},
        {"stream cut, chunks complete", Answer(stored.substr(0, stored.size() - 3), 65536), SOAP_ZLIB_ERROR},
        {"stream cut inside its blocks", Answer(stored.substr(0, 70000), 4096), SOAP_ZLIB_ERROR},
        {"length cut", Answer(compressed, 0).substr(0, 200), SOAP_EOF},
        {"connection closed inside a chunk", Answer(stored, 65536).substr(0, 90000), SOAP_EOF},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         SOAP_HTTP_ERROR},
        {"not a zlib stream", Answer("\x78\x9c\xff\xff\xff\xff", 65536), SOAP_ZLIB_ERROR},
    };
    for (const auto& c : cases) {
        for (const std::vector<size_t>& reads : {std::vector<size_t>{SIZE_MAX}, std::vector<size_t>{1}}) {
            SCOPED_TRACE(std::string(c.name) + (reads[0] == 1 ? ", reads of one byte" : ""));
            Reading reading(c.wire, reads);
            EXPECT_EQ(reading.Next().error, c.error);
        }
    }
}

// Messages behind each other on one connection, read ahead in one go: each one whole,
// deflated or not, an interim answer ahead of a deflated one, and the runtime's own
// inflate never sees a body the reader decoded.
TEST(DeflatedBodyReader, MessagesOnOneConnectionStayApart)
{
    const std::string first = Random(80000, 11), second = Text(30000);
    const std::string continued = "HTTP/1.1 100 Continue\r\n\r\n" + Answer(Deflate({{second, 6}}), 1000);
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello";
    for (size_t read : {size_t{SIZE_MAX}, size_t{1000}}) {
        SCOPED_TRACE("reads of " + std::to_string(read));
        Reading reading(Answer(Deflate({{first, 0}}), 65536) + continued + plain, {read});
        Received got = reading.Next();
        EXPECT_EQ(got.error, SOAP_OK);
        EXPECT_TRUE(got.body == first);
        EXPECT_EQ(reading.s->zlib_in, SOAP_ZLIB_NONE);
        got = reading.Next();
        EXPECT_EQ(got.error, SOAP_OK);
        EXPECT_TRUE(got.body == second);
        EXPECT_EQ(reading.s->zlib_in, SOAP_ZLIB_NONE);
        got = reading.Next();
        EXPECT_EQ(got.error, SOAP_OK);
        EXPECT_EQ(got.body, "hello");
        EXPECT_EQ(reading.wire.at, reading.wire.bytes.size());
    }
}
