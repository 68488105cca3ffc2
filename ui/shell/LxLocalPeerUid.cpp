#include "LxLocalPeerUid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>

namespace {

// An endpoint as 16 address bytes (IPv4 in its IPv4-mapped IPv6 form) and a port.
struct Endpoint {
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
};

bool FromSockaddr(const sockaddr_storage& addr, Endpoint& out)
{
    if (addr.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
        out.address = {};
        out.address[10] = out.address[11] = 0xff;
        std::memcpy(&out.address[12], &in.sin_addr.s_addr, 4);
        out.port = ntohs(in.sin_port);
        return true;
    }
    if (addr.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(addr);
        std::memcpy(out.address.data(), &in6.sin6_addr, 16);
        out.port = ntohs(in6.sin6_port);
        return true;
    }
    return false;
}

// "0100007F:1F90" (tcp) or 32 hex digits and a port (tcp6): the kernel prints the address
// as 32-bit words in the machine's byte order.
bool ParseTableEndpoint(const std::string& text, bool v6, Endpoint& out)
{
    const size_t colon = text.find(':');
    const size_t digits = v6 ? 32 : 8;
    if (colon != digits || text.size() <= colon + 1) return false;
    std::array<uint8_t, 16> bytes{};
    for (size_t word = 0; word < digits / 8; ++word) {
        uint32_t value = 0;
        try {
            value = static_cast<uint32_t>(std::stoul(text.substr(word * 8, 8), nullptr, 16));
        } catch (...) {
            return false;
        }
        std::memcpy(&bytes[v6 ? word * 4 : 12], &value, 4);
    }
    if (!v6) bytes[10] = bytes[11] = 0xff;
    unsigned long port = 0;
    try {
        port = std::stoul(text.substr(colon + 1), nullptr, 16);
    } catch (...) {
        return false;
    }
    if (port > 0xffff) return false;
    out.address = bytes;
    out.port = static_cast<uint16_t>(port);
    return true;
}

} // namespace

int LxLocalPeerUid::FindInTable(std::istream& table, bool v6, const sockaddr_storage& peer,
                                const sockaddr_storage& local)
{
    Endpoint peerEnd, localEnd;
    if (!FromSockaddr(peer, peerEnd) || !FromSockaddr(local, localEnd)) return -1;
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, localText, remoteText, state, queues, timer, retransmits;
        long uid = -1;
        if (!(fields >> slot >> localText >> remoteText >> state >> queues >> timer >> retransmits >> uid)) continue;
        Endpoint entryLocal, entryRemote;
        if (!ParseTableEndpoint(localText, v6, entryLocal) || !ParseTableEndpoint(remoteText, v6, entryRemote))
            continue;
        if (entryLocal == peerEnd && entryRemote == localEnd) return uid >= 0 ? static_cast<int>(uid) : -1;
    }
    return -1;
}

int LxLocalPeerUid::Lookup(int socket)
{
    sockaddr_storage peer{}, local{};
    socklen_t peerLen = sizeof peer, localLen = sizeof local;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) return -1;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) return -1;
    // An IPv4 client may also be a dual-stack IPv6 socket, listed in tcp6.
    for (bool v6 : {false, true}) {
        std::ifstream table(v6 ? "/proc/net/tcp6" : "/proc/net/tcp");
        if (!table) continue;
        const int uid = FindInTable(table, v6, peer, local);
        if (uid >= 0) return uid;
    }
    return -1;
}

bool LxLocalPeerUid::IsLoopback(const sockaddr_storage& addr)
{
    Endpoint e;
    if (!FromSockaddr(addr, e)) return false;
    static const std::array<uint8_t, 16> kV6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (e.address == kV6Loopback) return true;
    const bool mapped = std::all_of(e.address.begin(), e.address.begin() + 10, [](uint8_t b) { return b == 0; }) &&
                        e.address[10] == 0xff && e.address[11] == 0xff;
    return mapped && e.address[12] == 127;
}
