// Memory of host objects. Private to the host libraries.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

#include <cstddef>

namespace host::ObjectPool {

// Objects of one size class are carved one after another from shared chunks, apart from
// the other allocations made with them (their data, undo states), so that a walk over
// objects made in order reads memory in order. A freed block is reused by the next object
// of its size class; chunks stay with the process. Blocks over kLargest bytes, and every
// block under AddressSanitizer (which then sees each object's lifetime), come from the
// global allocator. Thread-safe.
inline constexpr size_t kLargest = 1024;

void* Allocate(size_t size);
void Free(void* block, size_t size) noexcept;

} // namespace host::ObjectPool
