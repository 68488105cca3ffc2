#include "Loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace terntest {

SilentPeer::SilentPeer()
{
    mFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(mFd, 16);
    socklen_t len = sizeof a;
    ::getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len);
    mPort = ntohs(a.sin_port);
}

SilentPeer::~SilentPeer() { ::close(mFd); }

int ClosedLoopbackPort()
{
    SilentPeer peer;
    return peer.Port();
}

} // namespace terntest
