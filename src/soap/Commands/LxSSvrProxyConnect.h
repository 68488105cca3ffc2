// The generated server proxy bound to the configured server.
#pragma once
#include "soapLxSSvrProxy.h"

namespace TernServerAccess {

// Plain HTTP to HOST.Host:HOST.Port, chunked both ways, deflated requests,
// attachments streamed from and to files (TernDimeCallbacks.h), no time-outs; calls
// made inside a TernCallCancelScope can be given up.
class LxSSvrProxyConnect : public LxSSvrProxy {
public:
    LxSSvrProxyConnect();
    ~LxSSvrProxyConnect() override;
    const char* GetEndpoint() const { return mEndpoint; }

private:
    char mEndpoint[256];
};

} // namespace TernServerAccess
