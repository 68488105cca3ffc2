// The generated server proxy bound to the configured server.
#pragma once
#include "soapLxSSvrProxy.h"

#include <cstddef>

namespace TernServerAccess {

// Plain HTTP to HOST.Host:HOST.Port, chunked both ways, deflated requests,
// attachments streamed from and to files (TernDimeCallbacks.h), no time-outs; calls
// made inside a TernCallCancelScope can be given up. The connection stays open
// between calls (HTTP keep-alive) while the server keeps it; a connection the server
// has closed meanwhile is seen before the next call, which then opens a new one.
class LxSSvrProxyConnect : public LxSSvrProxy {
public:
    LxSSvrProxyConnect();
    ~LxSSvrProxyConnect() override; // closes the connection
    const char* GetEndpoint() const { return mEndpoint; }

    // Sets the context up again as the constructor does: responses freed, the
    // connection closed, the runtime's state cleared; the endpoint pointer, the
    // time-outs and the user pointer stay. For a context whose last call failed: a
    // send that broke off half way leaves its compression and attachment state behind.
    void Reset();

    // What one call on this thread did with its connection, while the watch lives:
    // whether it opened a connection, how many answer bytes arrived, whether the peer
    // closed or reset the connection, whether an attachment was opened to be sent.
    // Watches do not nest; calls on other threads are not seen.
    class CallWatch {
    public:
        CallWatch();
        ~CallWatch();
        CallWatch(const CallWatch&) = delete;
        CallWatch& operator=(const CallWatch&) = delete;

        // True when the call failed only because the connection an earlier call had
        // left open was gone: nothing of an answer arrived, the peer had closed or reset
        // it, and no attachment was read (an attachment's file is spent once sent), so
        // the request can be sent again on a new connection. `ctx` is the call's proxy.
        [[nodiscard]] bool FailedOnStaleConnection(const struct soap* ctx) const;

        bool opened = false;
        size_t received = 0;
        bool hungUp = false;
        bool sentAttachment = false;

    private:
        CallWatch* mOuter;
    };

private:
    void Configure();

    char mEndpoint[256];
};

} // namespace TernServerAccess
