/*
 * Implements the loopback sockets with plain POSIX calls. SilentPeer listens but never accepts, so
 * the kernel completes connections that nobody answers; ClosedLoopbackPort borrows one briefly to
 * learn a port number. ConnectLoopback supplies a descriptor that SendPaddedPost can write a large
 * request to.
 */
#include "Loopback.h"

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace terntest {

SilentPeer::SilentPeer()
{
    mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); // not held open by a program a test starts
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(mFd, 16);
    // The address was bound with port 0, which lets the kernel pick a free port, so the number has
    // to be read back.
    socklen_t len = sizeof a;
    ::getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len);
    mPort = ntohs(a.sin_port);
}

SilentPeer::~SilentPeer() { ::close(mFd); }

int ClosedLoopbackPort()
{
    // The port is copied into the return value before peer is destroyed, so its listener is gone
    // when the caller gets the number.
    SilentPeer peer;
    return peer.Port();
}

int ConnectLoopback(int port, int receiveSeconds)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // With 0 no limit is set, and a receive can block for as long as the peer stays silent.
    if (receiveSeconds > 0) {
        timeval limit{receiveSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendPaddedPost(int fd, const std::string& contentType, const std::string& head, size_t padBytes,
                    const std::string& tail)
{
    const std::string headers = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                "Content-Type: " + contentType + "\r\nContent-Length: " +
                                std::to_string(head.size() + padBytes + tail.size()) + "\r\n\r\n";
    // One send may take only part of the data, so this loops over the rest. MSG_NOSIGNAL turns a
    // closed peer into an error return instead of a SIGPIPE that would end the process.
    auto send = [fd](const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    };
    if (!send(headers.data(), headers.size()) || !send(head.data(), head.size())) return false;
    const std::string chunk(1 << 20, 'x');
    // The last chunk is cut to what is left: 2500000 bytes go out as 1048576, 1048576 and 402848,
    // which keeps the body equal to the announced Content-Length.
    for (size_t sent = 0; sent < padBytes; sent += chunk.size())
        if (!send(chunk.data(), std::min(chunk.size(), padBytes - sent))) return false;
    return send(tail.data(), tail.size());
}

} // namespace terntest
