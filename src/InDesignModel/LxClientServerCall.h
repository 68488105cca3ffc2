// The desktop client's session service on the local machine, asked once at start-up
// who is logged in there.
#pragma once
#include "soapLxClientProxy.h"

#include <string>

class LxClientServerCall : public LxClientProxy {
public:
    // Bound to http://localhost:<HOST.LocalPort2>, with connect, send and receive
    // time-outs of a few seconds so that a silent peer cannot hold start-up.
    LxClientServerCall();
    explicit LxClientServerCall(int port);
    const std::string& GetEndpointText() const { return mEndpoint; }

    static constexpr int kTimeoutSeconds = 3;

private:
    std::string mEndpoint;
};
