#include "TernSignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

TernSignalStack::TernSignalStack()
{
    const size_t page = static_cast<size_t>(std::max(::sysconf(_SC_PAGESIZE), 4096L));
    size_t size = kSize;
#ifdef _SC_MINSIGSTKSZ
    if (long minimum = ::sysconf(_SC_MINSIGSTKSZ); minimum > 0) size = std::max(size, 4 * static_cast<size_t>(minimum));
#endif
    size = (size + page - 1) / page * page;
    void* memory = ::mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) return;
    // The guard page stops a handler that overruns its stack from writing over
    // whatever lies below.
    ::mprotect(memory, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + page;
    stack.ss_size = size;
    stack_t old{};
    if (::sigaltstack(&stack, &old) != 0) {
        ::munmap(memory, size + page);
        return;
    }
    mMemory = memory;
    mMapped = size + page;
    mHadOld = !(old.ss_flags & SS_DISABLE) && old.ss_sp;
    mOld = {old.ss_sp, old.ss_flags, old.ss_size};
}

TernSignalStack::~TernSignalStack()
{
    if (!mMemory) return;
    stack_t restore{};
    if (mHadOld) {
        restore.ss_sp = mOld.sp;
        restore.ss_size = mOld.size;
    } else {
        restore.ss_flags = SS_DISABLE;
    }
    // Not freed while the thread may still use it: a stack that cannot be taken
    // back stays mapped.
    if (::sigaltstack(&restore, nullptr) == 0) ::munmap(mMemory, mMapped);
}
