// One accepted connection of the local service, served on a thread of its own with a
// copy of the listening context that owns the accepted socket. The service tracks it:
// Shutdown cuts the connection from another thread, Join waits for the thread, and the
// object is deleted by the service after Join.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class LxMiniSSvrService;

class MiniSoapThread {
public:
    // Takes `newService` (a copy of the listening context) and its accepted `socket`.
    MiniSoapThread(LxMiniSSvrService* newService, int socket);
    // Joins the thread when it was started and not joined yet.
    ~MiniSoapThread();
    MiniSoapThread(const MiniSoapThread&) = delete;
    MiniSoapThread& operator=(const MiniSoapThread&) = delete;

    // Starts serving: the keep-alive loop answers requests until the peer closes, an
    // error or a time-out ends the connection. The thread library's exception when the
    // thread cannot be started.
    void Start();
    // Stops reading further requests (an answer being written still goes out), or with
    // `hard` also stops writing. Safe from any thread, also after the socket was closed.
    void Shutdown(bool hard);
    // Closes the connection for a newer one (Shutdown(true)); it no longer counts as open.
    void Evict();
    bool IsEvicted() const { return mEvicted.load(); }
    // The connection's context, for the service's choice of a connection to evict.
    struct soap* Context() const;
    // Bytes of a request wait on the socket, not read yet (TernServeLimits::BytesWaiting).
    bool BytesWaiting();
    // True once the connection was served and its socket closed.
    bool IsFinished() const { return mFinished.load(); }
    void Join();

private:
    static int CloseSocket(struct soap* ctx, int socket);
    void Run();

    std::mutex mMutex; // guards mSocket against a close racing a shutdown
    int mSocket;       // -1 once closed
    std::unique_ptr<LxMiniSSvrService> mService;
    std::thread mThread;
    std::atomic<bool> mFinished{false};
    std::atomic<bool> mEvicted{false};
};
