#include "LxLocalPeerUid.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <unistd.h>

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

// A netlink socket of the socket-diagnostics family, closed with this object.
class DiagSocket {
public:
    DiagSocket() : mFd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~DiagSocket()
    {
        if (mFd >= 0) ::close(mFd);
    }
    DiagSocket(const DiagSocket&) = delete;
    DiagSocket& operator=(const DiagSocket&) = delete;
    int Fd() const { return mFd; }

private:
    int mFd;
};

// The address and port of `addr` in the query's form (network byte order); IPv4 in the
// first word. False for another family.
bool ToDiagEndpoint(const sockaddr_storage& addr, __be32 (&address)[4], __be16& port)
{
    std::memset(address, 0, sizeof address);
    if (addr.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
        address[0] = in.sin_addr.s_addr;
        port = in.sin_port;
        return true;
    }
    if (addr.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(addr);
        std::memcpy(address, &in6.sin6_addr, sizeof address);
        port = in6.sin6_port;
        return true;
    }
    return false;
}

} // namespace

std::atomic<long> LxLocalPeerUid::sTableReads{0};

int LxLocalPeerUid::QueryKernel(const sockaddr_storage& peer, const sockaddr_storage& local)
{
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    inet_diag_sockid& id = message.request.id;
    if (peer.ss_family != local.ss_family || !ToDiagEndpoint(peer, id.idiag_src, id.idiag_sport) ||
        !ToDiagEndpoint(local, id.idiag_dst, id.idiag_dport))
        return kNotFound;
    id.idiag_cookie[0] = id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST; // one socket by its exact addresses, no dump
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = static_cast<__u8>(peer.ss_family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;

    DiagSocket diag;
    if (diag.Fd() < 0) return kUnavailable;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag.Fd(), &message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&kernel),
                 sizeof kernel) != static_cast<ssize_t>(sizeof message))
        return kUnavailable;
    // The kernel answers while it takes the request: the answer is queued already.
    alignas(nlmsghdr) char answer[1024];
    ssize_t received;
    do {
        received = ::recv(diag.Fd(), answer, sizeof answer, MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received <= 0) return kUnavailable;
    size_t left = static_cast<size_t>(received);
    for (auto* h = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_seq != message.header.nlmsg_seq) continue;
        if (h->nlmsg_type == NLMSG_ERROR) {
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) return kUnavailable;
            const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
            return error->error == -ENOENT ? kNotFound : kUnavailable;
        }
        if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
        const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
        // With no socket of the exact pair the kernel answers with a listener on the port:
        // no connection has it.
        if (found->id.idiag_sport != id.idiag_sport || found->id.idiag_dport != id.idiag_dport) return kNotFound;
        return found->idiag_uid <= static_cast<__u32>(INT32_MAX) ? static_cast<int>(found->idiag_uid) : kNotFound;
    }
    return kUnavailable;
}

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
    const int uid = QueryKernel(peer, local);
    if (uid >= 0) return uid;
    // Not found: no such peer, unless the kernel cannot find TCP sockets at all (its
    // diagnostics module missing), which our own side of the connection tells.
    if (uid == kNotFound && QueryKernel(local, peer) >= 0) return -1;
    ++sTableReads;
    // An IPv4 client may also be a dual-stack IPv6 socket, listed in tcp6.
    for (bool v6 : {false, true}) {
        std::ifstream table(v6 ? "/proc/net/tcp6" : "/proc/net/tcp");
        if (!table) continue;
        const int owner = FindInTable(table, v6, peer, local);
        if (owner >= 0) return owner;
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
