// Socket options and peer addresses shared by TernCore's server connection and its
// engine.
#pragma once
#include <string>
#include <sys/socket.h>
#include <vector>

class TernSocketPeer {
public:
    // Keep-alive probes on a TCP socket start after `seconds` without traffic. False
    // when the option was refused.
    [[nodiscard]] static bool SetKeepAliveIdle(int socket, int seconds);
    // The local port the socket is bound to; 0 when it cannot be read.
    static int LocalPort(int socket);
    // The numeric address of the socket's peer; empty when it cannot be read.
    static std::string PeerAddress(int socket);
    // The numeric form of an address; an IPv4-mapped IPv6 address in its IPv4 form.
    static std::string NumericAddress(const sockaddr* addr, socklen_t len);
    static bool IsLoopback(const std::string& numericAddress);
    // Whether `addr` belongs to this machine (it can be bound here).
    static bool IsLocalAddress(const sockaddr* addr, socklen_t len);
    // The numeric addresses `host` resolves to (none when it does not resolve);
    // `local` tells whether one of them is loopback or this machine's.
    static std::vector<std::string> Resolve(const std::string& host, bool& local);
};
