/*
 * Counts owner refusals per peer in time windows and blocks a peer that reaches the limit. Blocked
 * is asked before the owner lookup and Refused is told when that lookup fails; both reach the same
 * unlocked map through Key, so they must stay on one thread.
 */
#include "LxRefusedPeers.h"

#include <algorithm>
#include <cstring>
#include <netinet/in.h>

namespace {

// The peer's address and port as a key; empty for another family.
std::string Key(const sockaddr_storage& peer)
{
    // Address and port bytes give 6 bytes for IPv4 and 18 for IPv6, so keys of the two families
    // cannot collide.
    if (peer.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(peer);
        return std::string(reinterpret_cast<const char*>(&in.sin_addr), sizeof in.sin_addr) +
               std::string(reinterpret_cast<const char*>(&in.sin_port), sizeof in.sin_port);
    }
    if (peer.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
        return std::string(reinterpret_cast<const char*>(&in6.sin6_addr), sizeof in6.sin6_addr) +
               std::string(reinterpret_cast<const char*>(&in6.sin6_port), sizeof in6.sin6_port);
    }
    return {};
}

} // namespace

bool LxRefusedPeers::Blocked(const sockaddr_storage& peer, Clock::time_point now)
{
    const auto found = mPeers.find(Key(peer));
    if (found == mPeers.end() || !found->second.blocked) return false;
    if (now - found->second.last >= kBlockedFor) {
        // Erasing also drops the count, so the peer starts again from zero.
        mPeers.erase(found);
        return false;
    }
    found->second.last = now;
    return true;
}

void LxRefusedPeers::Refused(const sockaddr_storage& peer, Clock::time_point now)
{
    const std::string key = Key(peer);
    if (key.empty()) return;
    auto found = mPeers.find(key);
    if (found == mPeers.end()) {
        // Room is made before the insert, so the new entry cannot be the one evicted.
        if (mPeers.size() >= kMaxPeers) MakeRoom(now);
        found = mPeers.emplace(key, Entry{now, now, 0, false}).first;
    }
    Entry& entry = found->second;
    // Refusals at 0, 4 and 9 s reach 3 and block; at 0, 4 and 11 s the third opens a new window
    // with count 1. A new window does not lift a block.
    if (now - entry.windowStart >= kWindow) {
        entry.windowStart = now;
        entry.refusals = 0;
    }
    entry.last = now;
    if (++entry.refusals >= kMaxRefusals) entry.blocked = true;
}

void LxRefusedPeers::MakeRoom(Clock::time_point now)
{
    // Peers not blocked go all at once, so that a flood from ever new ports costs one
    // pass per kMaxPeers refusals.
    for (auto it = mPeers.begin(); it != mPeers.end();) {
        const bool keep = it->second.blocked && now - it->second.last < kBlockedFor;
        it = keep ? std::next(it) : mPeers.erase(it);
    }
    // Still full only when every entry is under a running block.
    if (mPeers.size() < kMaxPeers) return;
    const auto oldest = std::min_element(mPeers.begin(), mPeers.end(),
                                         [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
    mPeers.erase(oldest);
}
