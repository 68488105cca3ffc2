// Peers the local service refused for their owner, remembered by address and port, so
// that a peer that keeps coming back is closed at once, before any lookup of its owner.
// A refusal for any other reason (too many connections) is not counted here. Used by
// the listener thread alone.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <unordered_map>

class LxRefusedPeers {
public:
    using Clock = std::chrono::steady_clock;
    // Refusals of one peer within the window that make it blocked.
    static constexpr int kMaxRefusals = 3;
    static constexpr std::chrono::seconds kWindow{10};
    // A blocked peer stays blocked until this long after its last connection.
    static constexpr std::chrono::seconds kBlockedFor{60};
    // Peers remembered at most; when full, those not blocked are forgotten, then the
    // blocked peer seen longest ago.
    static constexpr size_t kMaxPeers = 4096;

    // Whether connections from `peer` are closed without a lookup now; a blocked
    // peer's connection extends its block.
    bool Blocked(const sockaddr_storage& peer, Clock::time_point now = Clock::now());
    // Counts a refusal of `peer` for its owner.
    void Refused(const sockaddr_storage& peer, Clock::time_point now = Clock::now());
    size_t Size() const { return mPeers.size(); }

private:
    struct Entry {
        Clock::time_point windowStart;
        Clock::time_point last;
        int refusals = 0;
        bool blocked = false;
    };
    void MakeRoom(Clock::time_point now);

    std::unordered_map<std::string, Entry> mPeers; // by address bytes and port
};
