/*
 * Hands out small blocks from one free list per size class, refilled by cutting up 64 KB chunks
 * that are kept for good. Size 0, sizes above kLargest and address-sanitizer builds go to the
 * global heap instead. Free picks its route and list from the size alone, so it must be given the
 * size that was allocated. One mutex guards all lists and chunks.
 */
#include "core/private/ObjectPool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace host::ObjectPool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kGrain = 16;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr; // the unused tail of the newest chunk
    char* end = nullptr;
};

struct Pool {
    std::mutex lock;
    std::array<SizeClass, kClasses> classes;
    std::vector<std::unique_ptr<char[]>> chunks;
};

// Never destroyed: objects may be released during static destruction.
Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}

// Sizes 1 to 16 give 0 and 17 gives 1. Size 0 would wrap around, so callers divert it first.
size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

} // namespace

void* Allocate(size_t size)
{
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    Pool& pool = ThePool();
    const size_t bytes = (ClassOf(size) + 1) * kGrain;
    std::lock_guard<std::mutex> hold(pool.lock);
    SizeClass& cls = pool.classes[ClassOf(size)];
    if (FreeBlock* block = cls.free) {
        cls.free = block->next;
        return block;
    }
    // Both pointers start null, so the first request takes a chunk. A tail too short for one block
    // is left unused.
    if (cls.end - cls.next < static_cast<std::ptrdiff_t>(bytes)) {
        pool.chunks.push_back(std::make_unique<char[]>(kChunkBytes)); // alignment of new: 16
        cls.next = pool.chunks.back().get();
        cls.end = cls.next + kChunkBytes;
    }
    void* block = cls.next;
    cls.next += bytes;
    return block;
}

void Free(void* block, size_t size) noexcept
{
    if (!block) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    SizeClass& cls = pool.classes[ClassOf(size)];
    // The link is stored in the freed block itself.
    cls.free = new (block) FreeBlock{cls.free};
}

} // namespace host::ObjectPool
