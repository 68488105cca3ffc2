#pragma once
#include "PeerLoop.h"
#include "soapLxClientService.h"
#include "soapLxMiniSSvrProxy.h"

#include <memory>
#include <mutex>
#include <string>

namespace ternpeers {

// The session the desktop client hands over.
struct DesktopSession
{
    int sessionId = 0;
    int userId = 0;
    std::wstring userName;
    int actionCheckin = 0;
};

// The desktop client's session service (clx) on 127.0.0.1.
class DesktopStandin
{
  public:
    DesktopStandin();
    ~DesktopStandin();
    // Receive and send time-out of each connection, in seconds, and the connections
    // served at once (PeerConnections); both before Start.
    void SetTimeout(int seconds);
    void SetMaxConnections(int limit);
    int Start(int port = 0);
    void Stop();
    int Port() const;
    int OpenConnections(); // being served now
    void SetSession(const DesktopSession &session);
    int Calls() const;

  private:
    struct State;
    class Service;
    std::shared_ptr<State> mState;
    std::unique_ptr<PeerLoop<Service>> mLoop;
};

// A caller of the UI plug-in's local service (mlx), as the desktop client is.
class LocalServiceCaller : public LxMiniSSvrProxy
{
  public:
    explicit LocalServiceCaller(int port);

  private:
    std::string mEndpoint;
};

} // namespace ternpeers
