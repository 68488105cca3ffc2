// Read-only byte streams over one whole stored block (header included), for readers
// that take a record as a stream: a document's black-box entry under a key, or a
// page's IOvPageData block. Each stream owns a copy of the block.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <vector>

class OvXferBytes {
public:
    // Seek modes.
    static constexpr int32_t kSeekFromStart = 1;
    static constexpr int32_t kSeekFromCurrent = 2;
    static constexpr int32_t kSeekFromEnd = 4;

    virtual ~OvXferBytes() = default;
    // Copies up to `count` bytes from the position and advances it; a request that
    // reaches or passes the end sets the end flag.
    uint32_t Read(void* buffer, uint32_t count);
    // The streams are read-only: writes nothing.
    uint32_t Write(const void*, uint32_t) { return 0; }
    // Clears the end flag, then moves the position; other modes leave it. Returns it.
    uint32_t Seek(uint32_t offset, int32_t mode);
    void Flush() {}
    // 1 after a read reached the end, else 0.
    uint32_t GetStreamState() const { return mAtEnd ? 1 : 0; }
    // The data ends at the position (never grows: a position past the end leaves the
    // size); returns the new size.
    uint32_t SetEndOfStream();

    uint32_t Size() const { return static_cast<uint32_t>(mData.size()); }

protected:
    OvXferBytes() = default;
    std::vector<uint8_t> mData;

private:
    uint32_t mPosition = 0;
    bool mAtEnd = false;
};

// The document's black-box entry under `key`. Empty when the object has no black-box
// data, the entry is missing or announces length 0, or its announced length is negative
// or longer than the entry (logged).
class OvDocBlackBoxXferBytes : public OvXferBytes {
public:
    OvDocBlackBoxXferBytes(const host::UIDRef& document, int32_t key);
};

// The page's IOvPageData block, under the same rules.
class OvPageBlackBoxXferBytes : public OvXferBytes {
public:
    explicit OvPageBlackBoxXferBytes(const host::UIDRef& page);
};
