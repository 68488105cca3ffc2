#pragma once
#include "PeerConnections.h"
#include "TernSoapHttp.h"
#include "stdsoap2.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace ternpeers {

// Serves a generated service on 127.0.0.1, each connection on a worker thread of its
// own (see PeerConnections). Every worker has a service object of its own, made with
// the constructor arguments given here, so state that the connections share must be
// reached through those arguments (e.g. a shared_ptr), under a lock.
template <typename Service>
class PeerLoop
{
  public:
    template <typename... Args>
    explicit PeerLoop(Args... args)
        : mService(args...), mMake([args...] { return std::make_unique<Service>(args...); })
    {
        mService.bind_flags = SO_REUSEADDR;
        mService.accept_timeout = -200000; // look at the stop flag five times a second
    }
    ~PeerLoop() { Stop(); }

    // Receive and send time-out of each connection, in seconds; before Start.
    void SetTimeout(int seconds) { mTimeout = seconds; }
    // Connections served at once; before Start.
    void SetMaxConnections(int limit) { mLimit = limit; }

    // Listens on the port (0: a free one) and returns it, or -1.
    int Start(int port = 0)
    {
        if (!soap_valid_socket(mService.bind("127.0.0.1", port, 64)))
            return -1;
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        getsockname(mService.master, reinterpret_cast<sockaddr *>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        mConnections = std::make_unique<PeerConnections>(
            [this]() -> PeerConnections::Server {
                std::shared_ptr<Service> service = mMake();
                return [this, service](int socket) { Serve(*service, socket); };
            },
            mLimit);
        mThread = std::thread([this] {
            while (!mStop) {
                const SOAP_SOCKET fd = mService.accept();
                if (!soap_valid_socket(fd)) {
                    if (mService.errnum != 0) // not the time-out: e.g. out of descriptors
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                mService.socket = SOAP_INVALID_SOCKET; // the connection's service owns it
                (void)mConnections->Run(fd); // refused: closed at once
            }
        });
        return mPort;
    }

    void Stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        if (mConnections)
            mConnections->CloseAll();
    }

    // The listening service; built with the same arguments as every connection's.
    Service &GetService() { return mService; }
    int Port() const { return mPort; }
    int OpenConnections() { return mConnections ? mConnections->Open() : 0; }

  private:
    void Serve(Service &service, int fd)
    {
        TernSoapSetIdentity(&service);
        service.socket = fd;
        service.recv_timeout = mTimeout;
        service.send_timeout = mTimeout;
        service.keep_alive = ((service.imode | service.omode) & SOAP_IO_KEEPALIVE) != 0;
        service.serve();
        service.destroy();
        service.soap_force_close_socket();
    }

    Service mService;
    std::function<std::unique_ptr<Service>()> mMake;
    std::unique_ptr<PeerConnections> mConnections;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    int mPort = -1;
    int mTimeout = PeerConnections::kTimeoutSeconds;
    int mLimit = PeerConnections::kMaxConnections;
};

} // namespace ternpeers
