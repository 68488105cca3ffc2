// Loopback sockets for tests of peers that do not answer.
#pragma once

#include <cstddef>
#include <string>

namespace terntest {

// A listening socket on 127.0.0.1 that never accepts: connects succeed, requests
// get no answer. Closed with the object.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int Port() const { return mPort; }

private:
    int mFd = -1;
    int mPort = 0;
};

// A loopback port that nobody listens on (bound once, then closed again).
int ClosedLoopbackPort();

// A blocking TCP connection to 127.0.0.1:port, or -1. With receiveSeconds > 0 a
// receive waits at most that long, so a silent peer fails the test instead of
// hanging it. The caller closes the descriptor.
int ConnectLoopback(int port, int receiveSeconds = 0);

// Writes an HTTP POST to `fd` whose body is `head`, `padBytes` of 'x' and `tail`, the
// padding a megabyte at a time (the caller never holds it whole). False when the
// peer closed before all was written.
[[nodiscard]] bool SendPaddedPost(int fd, const std::string& contentType, const std::string& head,
                                  size_t padBytes, const std::string& tail);

} // namespace terntest
