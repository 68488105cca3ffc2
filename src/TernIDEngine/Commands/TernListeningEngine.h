// The engine in engine mode: a SOAP server of its own that the editorial server
// connects to with its jobs.
#pragma once
#include "TernIDEngineService.h"
#include "TernRepeatedError.h"
#include "TernServeLimits.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TernListeningEngine {
public:
    // `service` is bound and accepts here, and is copied for each connection; it and
    // `running` (cleared to stop, and here when the bind fails) belong to the caller
    // and outlive this object. At most `maxConnections` are served at once, each
    // within `limits`; their requests share the budget of `limits` (a default
    // TernServeBudget when it has none).
    TernListeningEngine(TernIDEngineService& service, std::atomic<bool>& running, std::string host, int port,
                        std::wstring serverHost, int maxConnections, TernServeLimits::Settings limits);
    ~TernListeningEngine();
    TernListeningEngine(const TernListeningEngine&) = delete;
    TernListeningEngine& operator=(const TernListeningEngine&) = delete;

    // On the engine thread: binds, then serves each connection of the configured
    // server (or of loopback, for a server on this machine) on a thread of its own
    // until stopped. Connections of other peers are closed at once; with every place
    // taken, a new connection closes one that holds its place without a request
    // (TernServeLimits::ChooseToClose), and is closed itself when all are serving. After a
    // failed accept it pauses (kAcceptBackoffMs when out of descriptors or memory) and logs
    // the failure at most once per second.
    void Run();

    // The pause after an accept failed for want of descriptors or memory, and after
    // any other failure.
    static constexpr int kAcceptBackoffMs = 100;
    static constexpr int kAcceptRetryMs = 10;
    // Wakes the waits for the bind, after `running` was cleared.
    void WakeWaiters();
    // Waits until the bind ended (either way) or the engine stops.
    void WaitBound();
    // Wakes a blocking accept; call before joining the engine thread.
    void StopAccepting();
    // After the engine thread is joined: closes the listening socket, stops each
    // connection's reading (an answer being written still goes out) and joins their
    // threads.
    void CloseConnections();

    // The bound port; 0 before binding or after a failed bind.
    int BoundPort() const { return mBoundPort; }
    bool BindDone() const { return mBindDone; }

    struct Connection;

private:
    void SetBindDone();
    void ServeConnection(Connection* connection);
    void ReapFinished(bool all);
    void ResolveServer();
    bool PeerAllowed(int socket);
    // Room for one more connection; false when every place serves a request.
    bool MakeRoom();
    // Waits up to `ms` or until stopped.
    void Pause(int ms);

    TernIDEngineService& mService;
    std::atomic<bool>& mRunning;
    std::string mHost; // interface to listen on (UTF-8); empty: every interface
    int mPort;         // 0: a free port
    std::wstring mServerHost;
    const int mMaxConnections;
    const TernServeLimits::Settings mLimits;
    TernRepeatedError mAcceptErrors{std::chrono::seconds(1)};
    TernRepeatedError mRefusals{std::chrono::seconds(1)};
    std::atomic<bool> mBindDone{false};
    std::atomic<int> mBoundPort{0};
    std::atomic<int> mListenSocket{-1};
    int mClosingSocket = -1; // shut down, closed once the engine thread ended
    std::mutex mBindMutex;
    std::condition_variable mBindCond;
    std::mutex mConnMutex;
    std::list<std::unique_ptr<Connection>> mConnections;
    std::vector<std::string> mAllowedPeers; // numeric addresses
    bool mAllowLoopback = false;
};
