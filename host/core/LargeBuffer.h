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
#include <new>
#include <vector>

namespace host {

constexpr size_t kLargeBufferBytes = size_t{4} << 20;

// `bytes` of memory (16-byte aligned, at least one byte's room for 0); throws std::bad_alloc.
[[nodiscard]] void* AllocateLargeBuffer(size_t bytes);
// Frees memory of AllocateLargeBuffer; `bytes` is the size it was asked for. Null is ignored.
void FreeLargeBuffer(void* data, size_t bytes) noexcept;

// A standard allocator over AllocateLargeBuffer.
template <class T>
struct LargeBufferAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    LargeBufferAllocator() = default;
    template <class U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeBuffer(n * sizeof(T)));
    }
    void deallocate(T* data, size_t n) noexcept { FreeLargeBuffer(data, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Bytes whose storage, once large, is a large buffer.
using LargeBytes = std::vector<uint8_t, LargeBufferAllocator<uint8_t>>;

} // namespace host
