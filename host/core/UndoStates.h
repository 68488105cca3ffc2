// The recorded states of one undo step, back to back in a few blocks owned by the step.
// A step that records thousands of states (a deletion) makes a handful of allocations
// instead of one a state, and gives them back at once when it goes (the undo limit drops
// it, or it is undone and redone); their bytes also lie together in the order they were
// recorded, the order undo and redo read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace host {

class UndoStates {
public:
    // A block holds at least this; later blocks double up to kMaxBlock (a free this large
    // stays below the size at which the allocator merges its fast bins).
    static constexpr size_t kFirstBlock = 256;
    static constexpr size_t kMaxBlock = size_t{8} << 10;

    UndoStates() = default;
    UndoStates(const UndoStates&) = delete;
    UndoStates& operator=(const UndoStates&) = delete;
    UndoStates(UndoStates&&) noexcept = default;
    UndoStates& operator=(UndoStates&&) noexcept = default;

    // A copy of `bytes`, valid as long as this store (or one it was moved or spliced into)
    // lives. Empty bytes take no room.
    std::span<const uint8_t> Add(std::span<const uint8_t> bytes);
    // Takes `other`'s blocks over; spans into them stay valid.
    void Splice(UndoStates&& other);
    // Bytes held in blocks (for tests).
    size_t Capacity() const;
    size_t CountBlocks() const { return mBlocks.size(); }

private:
    struct Block {
        std::unique_ptr<uint8_t[]> data;
        size_t size = 0;
    };
    std::vector<Block> mBlocks;
    size_t mUsed = 0; // bytes used in the last block
};

} // namespace host
