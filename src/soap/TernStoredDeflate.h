// The bytes of a sized DIME attachment in a deflated message at level 0, framed
// here as stored blocks instead of passing through the runtime's deflate.
//
// At level 0 deflate only copies the bytes into stored blocks; the runtime also runs
// zlib's Adler-32 and its own CRC-32 (kept for gzip framing) over every byte, which
// cost more than the transfer itself. At the attachment's first read the runtime's
// deflate block is ended at a byte edge (a sync flush) and its output flag is taken
// off; the attachment's bytes and its DIME padding then go out as stored blocks
// (at most 65535 bytes each) whose Adler-32 (libdeflate's, with the processor's
// vector instructions) is added to the stream's own, and at
// the attachment's close the flag is put back. The body stays one zlib stream that
// every reader inflates; only the block boundaries differ from the runtime's.
//
// One object per attachment, used from its DIME read callbacks:
//   read:  return framing.Read(soap, buffer, length, [&](char* b, size_t n) { ... });
//   close: framing.End(soap);
// An attachment without a declared size, a message that is not deflated at level 0,
// or not chunked, is left to the runtime.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct soap;

class TernStoredDeflate {
public:
    // Stored block lengths: the last block of an attachment holds the rest (data and
    // padding, at most kMaxBlock); every other one kBlock, a multiple of 4, so that
    // the padding never falls alone behind a full block.
    static constexpr size_t kMaxBlock = 65535;
    static constexpr size_t kBlock = 65532;

    // A read of at most `length` bytes through `read` (size_t(char*, size_t)); 0 when
    // the read gave none or the framing failed (the context's error is set then).
    template <class ReadFn>
    size_t Read(struct soap* soap, char* buffer, size_t length, ReadFn&& read)
    {
        if (!mStarted)
            Begin(soap);
        if (!mActive)
            return read(buffer, length);
        const size_t allowed = Next(soap, length);
        if (allowed == 0)
            return 0;
        const size_t n = read(buffer, allowed);
        Took(buffer, std::min(n, allowed));
        return std::min(n, allowed);
    }

    // At the attachment's close: the runtime's deflate takes over again.
    void End(struct soap* soap);

private:
    void Begin(struct soap* soap);
    size_t Next(struct soap* soap, size_t length);
    void Took(const char* bytes, size_t n);

    struct soap* mSoap = nullptr;
    bool mStarted = false;
    bool mActive = false;
    uint64_t mDataLeft = 0;  // attachment bytes not read yet
    size_t mPadding = 0;     // DIME padding the runtime sends after the last byte
    size_t mBlockLeft = 0;   // bytes the current stored block still holds
};
