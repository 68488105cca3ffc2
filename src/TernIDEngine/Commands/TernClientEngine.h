// The engine in client mode: the server's jobs come back on a connection that this
// client opens to the server and keeps open.
#pragma once
#include "LxServerClient.h"
#include "TernIDEngineService.h"
#include "TernServeLimits.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TernClientEngine {
public:
    // Serves with copies of `service`; `running` (cleared to stop) and `connected`
    // (set once the login registered the engine) belong to the caller, which changes
    // them through Wake. All three outlive this object. A request is read and its
    // answer written within `limits`; the wait between requests is not limited.
    TernClientEngine(const TernIDEngineService& service, const std::atomic<bool>& running,
                     const std::atomic<bool>& connected, TernServeLimits::Settings limits = {});
    ~TernClientEngine();
    TernClientEngine(const TernClientEngine&) = delete;
    TernClientEngine& operator=(const TernClientEngine&) = delete;

    // On the engine thread: while running, waits for a registered connection and
    // serves the server's requests on it until the server closes it or it is dropped.
    // A spent connection is forgotten; the next registration opens a new one.
    void Serve();
    // Opens a new connection (dropping the current one) and registers it as the
    // client engine; the server sends its requests back on it. False, logged, when
    // the server cannot be reached, refuses it, or the engine stopped meanwhile.
    [[nodiscard]] bool Register();
    // Ends the serving of the connection (an answer being written still goes out) and
    // closes it.
    void DropConnection();
    bool HasConnection() const;
    // Runs `change` (may be empty) under the engine's lock, then wakes the serving
    // thread to look at the caller's flags again.
    void Wake(const std::function<void()>& change = {});

private:
    const TernIDEngineService& mPrototype;
    const std::atomic<bool>& mRunning;
    const std::atomic<bool>& mConnected;
    TernServeLimits::Settings mLimits;
    mutable std::mutex mMutex;
    std::condition_variable mCond;
    std::unique_ptr<TernServer> mConnection;
    TernIDEngineService* mServing = nullptr; // while the engine thread serves
};
