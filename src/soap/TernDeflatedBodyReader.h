// A deflated HTTP body ("Content-Encoding: deflate", chunked or of a given length)
// read by the context's receive hook instead of the runtime's inflate, which runs
// zlib's Adler-32 (a plain loop, several times the cost of the transfer for large
// attachments) and copies every byte twice more.
//
// Installed on a context, the reader takes the connection's bytes from the receive
// below it. It hands the runtime each header block unchanged and, when the block opens
// a deflated body, the body already inflated and framed as HTTP chunks; the runtime's
// header parser is told "Transfer-Encoding: chunked" in place of the body's own
// Content-Encoding, Transfer-Encoding and Content-Length, so that it reads a plain
// chunked body and knows where it ends (a header recorder installed above the reader
// still sees the headers as sent). The zlib stream is read block by block: stored
// blocks are copied, straight from the connection into the runtime's buffer where no
// framing lies between, and summed with libdeflate's Adler-32; other blocks go through
// zlib's raw inflate (given the last 32 KiB of output when it starts after stored
// blocks, which its blocks may refer back into); the stream's last four bytes are
// compared with the sum of every byte. A broken stream, a wrong sum or a body that
// ends before its stream does fails the message with SOAP_ZLIB_ERROR, broken chunk
// framing with SOAP_HTTP_ERROR, a connection that closes inside the body with SOAP_EOF:
// the receive then gives no more bytes and the end of the message reports the error,
// so a damaged body never reads as a complete message. The runtime's guard against
// explosive decompression applies as in its own inflate.
//
// Everything else passes through unchanged to the runtime: a body that is not
// deflated (or gzip), a deflated one without chunks or a length, a header block larger
// than the reader's buffer, a message whose first bytes the runtime already holds, and
// a message read while another receive replaces the reader's (TernExactReadScope) or
// sits above it (TernServeLimits on a copy of the context: it waits on the socket
// before each read, and would wait for bytes the reader had read ahead).
//
// Hooks replaced (each chained to the one it replaces): frecv, fparsehdr,
// fprepareinitrecv, fpreparefinalrecv. Copies of the context get a reader of their own.
#pragma once

#include <cstddef>

struct soap;

class TernDeflatedBodyReader {
public:
    // Connection bytes read at once for header blocks and compressed data.
    static constexpr size_t kBufferSize = 64 * 1024;

    // Installs the reader on `ctx` (again: nothing changes). False when the runtime
    // could not take it (out of memory): the runtime then inflates as before.
    [[nodiscard]] static bool Install(struct soap* ctx);
};
