/*
 * Wraps the system's socket calls so that a failure comes back as a plain value: false, port 0, or
 * an empty string or list. PeerAddress and Resolve both go through NumericAddress, so their texts
 * have the same form and suit IsLoopback. Resolve combines IsLoopback and IsLocalAddress to tell
 * whether a host name means this machine. The class holds no state.
 */
#include "TernSocketPeer.h"

#include <algorithm>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

bool TernSocketPeer::SetKeepAliveIdle(int socket, int seconds)
{
    return ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, sizeof seconds) == 0;
}

int TernSocketPeer::LocalPort(int socket)
{
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &len) != 0) return 0;
    // The port is stored in network byte order: the bytes 0x1F 0x90 come out as 8080.
    return ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
}

std::string TernSocketPeer::PeerAddress(int socket)
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return {};
    return NumericAddress(reinterpret_cast<sockaddr*>(&peer), len);
}

std::string TernSocketPeer::NumericAddress(const sockaddr* addr, socklen_t len)
{
    char host[NI_MAXHOST] = {};
    if (getnameinfo(addr, len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return {};
    std::string text = host;
    if (text.rfind("::ffff:", 0) == 0) text = text.substr(7); // IPv4 mapped
    return text;
}

bool TernSocketPeer::IsLoopback(const std::string& numericAddress)
{
    return numericAddress == "::1" || numericAddress.rfind("127.", 0) == 0;
}

bool TernSocketPeer::IsLocalAddress(const sockaddr* addr, socklen_t len)
{
    int fd = ::socket(addr->sa_family, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_storage probe{};
    std::memcpy(&probe, addr, std::min<size_t>(len, sizeof probe));
    // Port 0 lets the system pick a free port. With the caller's port, bind could fail because
    // that port is in use, although the address is local.
    if (probe.ss_family == AF_INET) reinterpret_cast<sockaddr_in*>(&probe)->sin_port = 0;
    if (probe.ss_family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&probe)->sin6_port = 0;
    bool local = ::bind(fd, reinterpret_cast<sockaddr*>(&probe), len) == 0;
    ::close(fd);
    return local;
}

std::vector<std::string> TernSocketPeer::Resolve(const std::string& host, bool& local)
{
    local = false;
    std::vector<std::string> addresses;
    addrinfo hints{};
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (addrinfo* a = found; a; a = a->ai_next) {
        std::string address = NumericAddress(a->ai_addr, a->ai_addrlen);
        if (address.empty()) continue;
        addresses.push_back(address);
        if (IsLoopback(address) || IsLocalAddress(a->ai_addr, a->ai_addrlen)) local = true;
    }
    freeaddrinfo(found);
    return addresses;
}
