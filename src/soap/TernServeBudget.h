// The bytes of the requests that the connections of one service hold, bounded for the
// service as a whole. A connection takes the bytes of its request as they arrive and
// gives them back once the request's memory is released (TernServeLimits does both);
// a request whose bytes would take the service beyond the bound is refused with a
// fault. Thread-safe; shared by the copies of a served context.
#pragma once
#include <atomic>
#include <cstdint>

class TernServeBudget {
public:
    // Default bound: twice the largest message a connection may receive
    // (TernServeLimits::kMaxMessageBytes).
    static constexpr uint64_t kDefaultBytes = 128ull << 20;

    explicit TernServeBudget(uint64_t bytes = kDefaultBytes) : mBound(bytes) {}
    TernServeBudget(const TernServeBudget&) = delete;
    TernServeBudget& operator=(const TernServeBudget&) = delete;

    // Takes `bytes`; false, taking nothing, when the bytes held would exceed the bound.
    [[nodiscard]] bool Take(uint64_t bytes);
    // Gives back bytes taken before.
    void Give(uint64_t bytes);

    uint64_t Bound() const { return mBound; }
    uint64_t Held() const { return mHeld.load(); }
    // The most bytes held at once so far.
    uint64_t Peak() const { return mPeak.load(); }

private:
    const uint64_t mBound;
    std::atomic<uint64_t> mHeld{0};
    std::atomic<uint64_t> mPeak{0};
};
