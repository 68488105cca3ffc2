// The memory of one DOM parser and of the documents it builds. A large document's DOM is
// faulted in 2 MB at a time instead of 4 KB: once a document's blocks of kMinRegionBlock
// to kMaxRegionBlock bytes (the DOM heap's) pass kDirectBytes, further ones come from
// regions of the document's own, 2 MB-aligned and advised for transparent huge pages.
// Everything else, and all of a smaller document, comes from malloc. A region no block
// uses any more becomes a spare for the next document (up to kSpareRegions in the
// process, given back lazily: the kernel may reclaim their pages under memory pressure)
// or is unmapped, so a document read again does not fault its DOM in afresh.
// A document outlives its parser: the heap is held by its creator (Create, Drop) and by
// every block it served, and deletes itself when the last of them lets go. Blocks may be
// given back on any thread.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <atomic>
#include <cstddef>
#include <mutex>

class TernDomHeap final : public xercesc::MemoryManager {
public:
    static constexpr size_t kRegionBytes = size_t(32) << 20;
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr size_t kDirectBytes = size_t(2) << 20;
    static constexpr size_t kMinRegionBlock = size_t(16) << 10;
    static constexpr size_t kMaxRegionBlock = size_t(1) << 20;
    static constexpr size_t kSpareRegions = 2;

    // A new heap, held by the caller until Drop.
    static TernDomHeap* Create();
    // Lets go of the creator's hold.
    void Drop();
    // A new document starts: its blocks start from malloc again, and its regions are its own.
    void StartDocument();

    // Heaps alive in the process, regions their documents use, and spare regions.
    static size_t LiveHeaps();
    static size_t MappedRegions();
    static size_t SpareRegions();

    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;
    xercesc::MemoryManager* getExceptionMemoryManager() override;

private:
    struct Region;

    TernDomHeap() = default;
    ~TernDomHeap() override = default;
    void Release();
    // A block of `bytes` (its header included) from the current region or a new one;
    // null when no region can be mapped.
    void* FromRegion(size_t bytes);

    std::atomic<size_t> mHolds{1}; // the creator's, and one per block served
    std::mutex mMutex; // guards what follows
    Region* mCurrent = nullptr; // where the next region block goes
    size_t mDirect = 0; // bytes of region-sized blocks the document took from malloc
};

// Holds a new heap for as long as it lives. Listed as a base before the parser's, it is
// made before the parser is given the heap and let go after the parser is gone.
class TernDomHeapHold {
protected:
    TernDomHeapHold() : mHeap(TernDomHeap::Create()) {}
    ~TernDomHeapHold() { mHeap->Drop(); }
    TernDomHeapHold(const TernDomHeapHold&) = delete;
    TernDomHeapHold& operator=(const TernDomHeapHold&) = delete;

    TernDomHeap* const mHeap;
};
