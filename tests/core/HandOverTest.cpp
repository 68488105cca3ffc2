// Taking the session over from the desktop client.
#include "DesktopStandin.h"
#include "LxClientServerCall.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port with a listening socket that never answers; closed with the object.
struct SilentPeer {
    SilentPeer()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentPeer() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

int FreePort()
{
    SilentPeer p;
    return p.port; // closed again: nobody listens there afterwards
}

} // namespace

TEST(HandOver, ReadsTheDesktopClientsSession)
{
    ternpeers::DesktopStandin desktop;
    int port = desktop.Start(0);
    ASSERT_GT(port, 0);
    desktop.SetSession({11, 42, L"Ma\u00f1ana", 1});
    LxClientServerCall call(port);
    EXPECT_EQ(call.GetEndpointText(), "http://localhost:" + std::to_string(port));
    clx__DatosSesion_Response answer;
    ASSERT_EQ(call.GetDatosSesion(nullptr, nullptr, answer), SOAP_OK);
    EXPECT_EQ(answer.m_nIDUsuario, 42);
    EXPECT_EQ(answer.m_sUsuario, L"Ma\u00f1ana");
    EXPECT_EQ(desktop.Calls(), 1);
}

TEST(HandOver, NobodyListeningOrASilentPeerFails)
{
    {
        LxClientServerCall call(FreePort());
        clx__DatosSesion_Response answer;
        EXPECT_NE(call.GetDatosSesion(nullptr, nullptr, answer), SOAP_OK);
    }
    SilentPeer silent; // accepts the connection, never answers: the receive time-out ends the call
    LxClientServerCall call(silent.port);
    clx__DatosSesion_Response answer;
    EXPECT_NE(call.GetDatosSesion(nullptr, nullptr, answer), SOAP_OK);
}
