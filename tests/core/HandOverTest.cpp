// Taking the session over from the desktop client.
#include "DesktopStandin.h"
#include "Loopback.h"
#include "LxClientServerCall.h"

#include <gtest/gtest.h>

using terntest::SilentPeer;

// Checks that LxClientServerCall reads the user's session from a desktop client on a loopback
// port, and that the call reports an error when the port is closed or the peer stays silent.
TEST(HandOver, ReadsTheDesktopClientsSession)
{
    ternpeers::DesktopStandin desktop;
    // Port 0 lets the system choose a free port; the number actually bound is returned and given
    // to the caller.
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
        LxClientServerCall call(terntest::ClosedLoopbackPort());
        clx__DatosSesion_Response answer;
        EXPECT_NE(call.GetDatosSesion(nullptr, nullptr, answer), SOAP_OK);
    }
    SilentPeer silent; // accepts the connection, never answers: the receive time-out ends the call
    LxClientServerCall call(silent.Port());
    clx__DatosSesion_Response answer;
    EXPECT_NE(call.GetDatosSesion(nullptr, nullptr, answer), SOAP_OK);
}
