/*
 * Copies states into blocks that are never resized, so spans into them stay valid when the blocks
 * move to another store. Only the last block is filled further; what was left in the one before
 * stays unused.
 */
#include "core/UndoStates.h"

#include <algorithm>
#include <cstring>

namespace host {

std::span<const uint8_t> UndoStates::Add(std::span<const uint8_t> bytes)
{
    if (bytes.empty()) return {};
    if (mBlocks.empty() || mBlocks.back().size - mUsed < bytes.size()) {
        // Blocks double from 256 to 8192 bytes. A state of 20000 bytes gets a block of just that
        // size, and the block after it is 8192 again.
        const size_t grown = mBlocks.empty() ? kFirstBlock : std::min(2 * mBlocks.back().size, kMaxBlock);
        const size_t size = std::max(grown, bytes.size());
        mBlocks.push_back(Block{std::make_unique_for_overwrite<uint8_t[]>(size), size});
        mUsed = 0;
    }
    uint8_t* at = mBlocks.back().data.get() + mUsed;
    std::memcpy(at, bytes.data(), bytes.size());
    mUsed += bytes.size();
    return {at, bytes.size()};
}

void UndoStates::Splice(UndoStates&& other)
{
    if (other.mBlocks.empty()) return;
    if (mBlocks.empty()) {
        *this = std::move(other);
        return;
    }
    // This store's last block stays last: the next state goes on where it left off.
    mBlocks.insert(mBlocks.end() - 1, std::make_move_iterator(other.mBlocks.begin()),
                   std::make_move_iterator(other.mBlocks.end()));
    other.mBlocks.clear();
    other.mUsed = 0;
}

size_t UndoStates::Capacity() const
{
    size_t bytes = 0;
    for (const Block& b : mBlocks) bytes += b.size;
    return bytes;
}

} // namespace host
