// The local service through which the desktop client on this machine asks for orders.
// It listens on 127.0.0.1 only; every accepted connection from a loopback socket of this
// process's user is served on a MiniSoapThread (others are closed unanswered, with a
// reset; a peer refused repeatedly is closed before its owner is looked up, see
// LxRefusedPeers). With every place taken, a new connection of the user closes one that
// holds its place without a request (see MakeRoom). Its requests become orders that the
// connection thread queues and waits for (see LxMiniSSvrOrders); AreYouReady is answered on
// the connection thread.
#pragma once
#include "LxRefusedPeers.h"
#include "TernRepeatedError.h"
#include "TernSemaphore.h"
#include "TernServeBudget.h"
#include "soapLxMiniSSvrService.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class MiniSoapThread;

class LxMiniSSvrImpl : public LxMiniSSvrService {
public:
    static constexpr int kBacklog = 100;
    // How long Start waits for the listener to bind, in microseconds.
    static constexpr int64_t kStartTimeoutMicroseconds = 10'000'000;

    // The owner uid of the peer socket of an accepted connection; -1 when unknown.
    // By default LxLocalPeerUid::Lookup.
    using PeerUidLookup = std::function<int(int socket)>;

    // `port` 0 binds a free port (see GetPort once started). The requests being served
    // may hold `requestBudgetBytes` at once; a request beyond it is refused with a
    // fault (TernServeLimits).
    explicit LxMiniSSvrImpl(int port, int backlog = kBacklog,
                            uint64_t requestBudgetBytes = TernServeBudget::kDefaultBytes);
    // Stops the service first.
    ~LxMiniSSvrImpl() override;
    LxMiniSSvrImpl(const LxMiniSSvrImpl&) = delete;
    LxMiniSSvrImpl& operator=(const LxMiniSSvrImpl&) = delete;

    // Replaces the lookup of the peer's owner (the kernel's socket tables); before Start.
    void SetPeerUidLookup(PeerUidLookup lookup) { mPeerUid = std::move(lookup); }

    // Starts the listener and waits until it has bound. False when the bind failed
    // (GetErrorText tells why) or the listener did not report in time (the service is
    // then stopped, error text empty). Called once.
    [[nodiscard]] bool Start();
    // Fails every queued order not yet started ("TernDesk is closing"), stops listening,
    // shuts the open connections down once their answers are written, and joins the
    // listener and every connection thread. Waits for an order that is running.
    void Stop();
    std::wstring GetErrorText() const;
    // The port listened on; 0 before a successful Start.
    int GetPort() const { return mBoundPort.load(); }
    // Connections being served now.
    int OpenConnections();
    const TernServeBudget& Budget() const { return *mBudget; }

private:
    void ListenLoop();
    // Whether an accepted socket may be served; logs a refusal.
    bool PeerAllowed(int fd);
    // With every place taken, closes the connection that holds one without a request
    // (TernServeLimits::ChooseToClose) for a new one; false when all are serving requests.
    // Under mMutex.
    bool MakeRoom();
    // Joins and deletes the connections that are done.
    void ReapFinished();

    std::thread mListener;
    mutable std::mutex mMutex; // guards the master socket against Stop, the error text, mConnections
    int mMasterSocket = -1;
    const int mPort;
    const int mBacklog;
    std::atomic<bool> mStop{false};
    TernSemaphore mStartSemaphore;
    std::atomic<bool> mStarted{false};
    std::atomic<int> mBoundPort{0};
    std::wstring mErrorText;
    PeerUidLookup mPeerUid;
    const std::shared_ptr<TernServeBudget> mBudget;
    TernRepeatedError mRefusals;
    TernRepeatedError mBlockedRefusals;
    TernRepeatedError mEvictions;
    LxRefusedPeers mRefusedPeers; // listener thread only
    std::list<std::unique_ptr<MiniSoapThread>> mConnections;
};
