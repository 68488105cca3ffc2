#include "TernDomHeap.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

std::atomic<size_t> gLiveHeaps{0};
std::atomic<size_t> gMappedRegions{0};

// Regions no document uses, kept for the next one. Taken under a heap's mutex, never
// the other way round.
std::mutex gSpareMutex;
void* gSpare[TernDomHeap::kSpareRegions];
size_t gSpareCount = 0;

// Every block starts with a header naming its region (null: from malloc), keeping the
// block malloc's alignment.
constexpr size_t kHeader = 16;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) & ~(to - 1); }

} // namespace

// The first bytes of its own mapping.
struct TernDomHeap::Region {
    size_t used; // bytes from the region's start, this header included
    size_t live; // blocks in use
};

TernDomHeap* TernDomHeap::Create()
{
    gLiveHeaps.fetch_add(1, std::memory_order_relaxed);
    return new TernDomHeap();
}

void TernDomHeap::Drop() { Release(); }

void TernDomHeap::Release()
{
    if (mHolds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Every block is back, so every region is unmapped.
        gLiveHeaps.fetch_sub(1, std::memory_order_relaxed);
        delete this;
    }
}

void TernDomHeap::StartDocument()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The region stays mapped while the last document's blocks are in use.
    mCurrent = nullptr;
    mDirect = 0;
}

size_t TernDomHeap::LiveHeaps() { return gLiveHeaps.load(std::memory_order_relaxed); }

size_t TernDomHeap::MappedRegions() { return gMappedRegions.load(std::memory_order_relaxed); }

size_t TernDomHeap::SpareRegions()
{
    std::lock_guard<std::mutex> lock(gSpareMutex);
    return gSpareCount;
}

xercesc::MemoryManager* TernDomHeap::getExceptionMemoryManager() { return xercesc::XMLPlatformUtils::fgMemoryManager; }

void* TernDomHeap::FromRegion(size_t bytes)
{
    if (!mCurrent || mCurrent->used + bytes > kRegionBytes) {
        void* region = nullptr;
        {
            std::lock_guard<std::mutex> lock(gSpareMutex);
            if (gSpareCount > 0)
                region = gSpare[--gSpareCount];
        }
        if (!region) {
            // Mapped with room to align its start to a huge page; the rest is given back.
            void* mapped =
                ::mmap(nullptr, kRegionBytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                return nullptr;
            const auto start = reinterpret_cast<uintptr_t>(mapped);
            const uintptr_t aligned = RoundUp(start, kHugePage);
            if (aligned > start)
                ::munmap(mapped, aligned - start);
            if (const size_t after = start + kRegionBytes + kHugePage - (aligned + kRegionBytes))
                ::munmap(reinterpret_cast<void*>(aligned + kRegionBytes), after);
            // Only advice: without transparent huge pages the region is faulted page by page.
            region = reinterpret_cast<void*>(aligned);
            (void)::madvise(region, kRegionBytes, MADV_HUGEPAGE);
        }
        gMappedRegions.fetch_add(1, std::memory_order_relaxed);
        // A full region (never empty) is let go when its last block is.
        mCurrent = new (region) Region{RoundUp(sizeof(Region), kHeader), 0};
    }
    char* block = reinterpret_cast<char*>(mCurrent) + mCurrent->used;
    mCurrent->used += RoundUp(bytes, kHeader);
    ++mCurrent->live;
    *reinterpret_cast<Region**>(block) = mCurrent;
    return block;
}

void* TernDomHeap::allocate(XMLSize_t size)
{
    const size_t bytes = size + kHeader;
    void* block = nullptr;
    if (size >= kMinRegionBlock && size <= kMaxRegionBlock) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mDirect >= kDirectBytes)
            block = FromRegion(bytes);
        else
            mDirect += size;
    }
    if (!block) {
        block = std::malloc(bytes);
        if (!block)
            throw xercesc::OutOfMemoryException();
        *static_cast<Region**>(block) = nullptr;
    }
    mHolds.fetch_add(1, std::memory_order_relaxed);
    return static_cast<char*>(block) + kHeader;
}

void TernDomHeap::deallocate(void* p)
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - kHeader;
    if (Region* region = *reinterpret_cast<Region**>(block)) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (--region->live == 0) {
            if (region == mCurrent)
                mCurrent = nullptr;
            gMappedRegions.fetch_sub(1, std::memory_order_relaxed);
            // A spare's pages stay until the kernel needs them; taken again before that,
            // they are not faulted in anew. Advised before another heap can take it.
            (void)::madvise(region, kRegionBytes, MADV_FREE);
            bool kept = false;
            {
                std::lock_guard<std::mutex> spareLock(gSpareMutex);
                if (gSpareCount < kSpareRegions) {
                    gSpare[gSpareCount++] = region;
                    kept = true;
                }
            }
            if (!kept)
                ::munmap(region, kRegionBytes);
        }
    } else {
        std::free(block);
    }
    Release();
}
