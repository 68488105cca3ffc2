// One whole stored block (the 8-byte black-box header and its payload) as a byte-block
// persister holds it, with its stream form in documents: the bytes verbatim.
#pragma once
#include "core/HostStream.h"

#include <cstdint>
#include <vector>

class OvByteBlock {
public:
    // Replaces the block with a copy of `length` bytes; 0 or less holds nothing.
    void Set(const void* bytes, int32_t length);
    // Copies min(capacity, held length) bytes; returns the count (0 when nothing is held).
    int32_t Get(void* buffer, int32_t capacity) const;
    int32_t Length() const { return static_cast<int32_t>(mBytes.size()); }

    // Writing: the held bytes. Reading: 8 header bytes (fewer: the block stays as it
    // was), then the payload length they announce. A length of 0 holds nothing; a
    // negative one, or one longer than the stream still holds, loads nothing (logged).
    void ReadWrite(host::HostStream& s, host::ImplementationID impl);

private:
    std::vector<uint8_t> mBytes;
};
