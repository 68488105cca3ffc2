/*
 * Takes requests below kLargeBufferBytes from the heap and larger ones from a private mapping
 * trimmed to 2 MB alignment. The size alone decides how memory goes back, so it must be freed with
 * the size it was asked for; LargeBytes keeps that size in its deleter.
 */
#include "core/LargeBuffer.h"

#include <sys/mman.h>

#include <cstring>

namespace host {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;

constexpr size_t RoundUp(size_t n) { return (n + kHugePage - 1) & ~(kHugePage - 1); }
} // namespace

void* AllocateLargeBuffer(size_t bytes)
{
    if (bytes < kLargeBufferBytes) return ::operator new(bytes == 0 ? 1 : bytes);
    // Leaves room for the rounding up and the spare huge page, so neither sum below can wrap.
    if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    // Mapped with a huge page of room, then trimmed to the 2 MB-aligned region.
    const size_t length = RoundUp(bytes);
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto* const first = static_cast<uint8_t*>(raw);
    // With raw at 5 MB, start is 6 MB: 1 MB goes from the front, the spare page's other 1 MB from
    // the back.
    auto* const start = first + (RoundUp(reinterpret_cast<uintptr_t>(first)) - reinterpret_cast<uintptr_t>(first));
    if (start != first) ::munmap(first, static_cast<size_t>(start - first));
    if (start + length != first + length + kHugePage)
        ::munmap(start + length, static_cast<size_t>(first + length + kHugePage - (start + length)));
    (void)::madvise(start, length, MADV_HUGEPAGE); // a hint: refused, the memory is still fine
    return start;
}

void FreeLargeBuffer(void* data, size_t bytes) noexcept
{
    if (!data) return;
    if (bytes < kLargeBufferBytes)
        ::operator delete(data);
    else
        ::munmap(data, RoundUp(bytes));
}

void LargeBytes::assign(const uint8_t* data, size_t size)
{
    // Filled before mData is replaced, so the old bytes survive a failed allocation and `data` may
    // point into them.
    std::unique_ptr<uint8_t[], LargeBufferFree> copy;
    if (size) {
        copy = {static_cast<uint8_t*>(AllocateLargeBuffer(size)), LargeBufferFree{size}};
        std::memcpy(copy.get(), data, size);
    }
    mData = std::move(copy);
    mSize = size;
}

} // namespace host
