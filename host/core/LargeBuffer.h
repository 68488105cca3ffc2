// Memory for large byte buffers that are filled right after they are allocated (a document
// file's bytes, a large stored block). Memory the process has not touched yet costs a page
// fault for every 4 KB page on its first write, and the heap gives buffers this large back to
// the system when they are freed, so each new one faults in anew. A buffer of
// kLargeBufferBytes or more is therefore a mapping of its own, 2 MB-aligned and advised as
// transparent huge pages before its first touch: where the system grants them it faults in
// 2 MB at a time; where it does not, it behaves as any fresh memory. Smaller buffers come from
// the ordinary heap. The memory is not cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace host {

constexpr size_t kLargeBufferBytes = size_t{4} << 20;

// `bytes` of memory (16-byte aligned, room for one byte when 0); throws std::bad_alloc.
[[nodiscard]] void* AllocateLargeBuffer(size_t bytes);
// Frees memory of AllocateLargeBuffer; `bytes` is the size it was asked for. Null is ignored.
void FreeLargeBuffer(void* data, size_t bytes) noexcept;

// The deleter of a unique_ptr to a large buffer of `size` bytes.
struct LargeBufferFree {
    size_t size;
    void operator()(uint8_t* data) const noexcept { FreeLargeBuffer(data, size); }
};

// A block of bytes replaced whole (a stored block), held in a large buffer.
class LargeBytes {
public:
    LargeBytes() = default;
    LargeBytes(const LargeBytes& other) { assign(other.data(), other.size()); }
    LargeBytes(LargeBytes&& other) noexcept : mData(std::move(other.mData)), mSize(std::exchange(other.mSize, 0)) {}
    LargeBytes& operator=(const LargeBytes& other)
    {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    LargeBytes& operator=(LargeBytes&& other) noexcept
    {
        mData = std::move(other.mData);
        mSize = std::exchange(other.mSize, 0);
        return *this;
    }

    // The bytes become a copy of `size` bytes at `data` (copied once, never cleared first).
    void assign(const uint8_t* data, size_t size);
    const uint8_t* data() const { return mData.get(); }
    size_t size() const { return mSize; }

private:
    std::unique_ptr<uint8_t[], LargeBufferFree> mData;
    size_t mSize = 0;
};

} // namespace host
