#pragma once
#include "TernSoapHttp.h"
#include "stdsoap2.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace ternpeers {

// Serves a generated service on 127.0.0.1, one connection at a time, on its own thread.
template <typename Service>
class PeerLoop
{
  public:
    template <typename... Args>
    explicit PeerLoop(Args &&...args) : mService(std::forward<Args>(args)...)
    {
        TernSoapSetIdentity(&mService);
        mService.bind_flags = SO_REUSEADDR;
        mService.accept_timeout = -200000; // look at the stop flag five times a second
        mService.recv_timeout = 10;        // a stalled peer does not hold the loop for ever
    }
    ~PeerLoop() { Stop(); }

    // Listens on the port (0: a free one) and returns it, or -1.
    int Start(int port = 0)
    {
        if (!soap_valid_socket(mService.bind("127.0.0.1", port, 16)))
            return -1;
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        getsockname(mService.master, reinterpret_cast<sockaddr *>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        mThread = std::thread([this] {
            while (!mStop) {
                if (!soap_valid_socket(mService.accept()))
                    continue;
                mService.serve();
                mService.destroy();
            }
        });
        return mPort;
    }

    void Stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }

    Service &GetService() { return mService; }
    int Port() const { return mPort; }

  private:
    Service mService;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    int mPort = -1;
};

} // namespace ternpeers
