// The engine: the editorial server's jobs arrive as ide:EngineExecCommand requests,
// wait in the job queue and run on the main thread through the engine idle task
// (TernEngineIdleTask.h). In engine mode the requests come to a server of the
// engine's own (TernListeningEngine); in client mode back on a connection the client
// keeps open to the server (TernClientEngine).
#pragma once
#include "LxServerClient.h"
#include "TernEngineJobs.h"
#include "TernIDEngineService.h"
#include "TernServeLimits.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class TernClientEngine;
class TernListeningEngine;

struct TernEngineSettings {
    bool listening = false;   // a SOAP server of its own (engine mode)
    std::string host;         // interface to listen on (UTF-8)
    int port = 0;             // 0: a free port
    std::wstring serverHost;  // only this server (or loopback, for a local one) may connect
    // Listening engine: connections served at once; one more is closed at once.
    int maxConnections = kEngineMaxConnections;
    // Time-out and message bound of each connection (TernServeLimits); a listening
    // engine's connections share its budget (by default TernServeBudget::kDefaultBytes).
    TernServeLimits::Settings limits;

    static constexpr int kEngineMaxConnections = 64;
};

class TernEngine : public LxServerClientListener {
public:
    // The process's engine, configured from the client configuration.
    static TernEngine& Instance();
    // The process's engine when it was made; null otherwise.
    static TernEngine* Existing();

    TernEngine(TernEngineSettings settings, TernEngineCommangManager& queue,
               TernEngineJobFactory factory = CreateEngineCommand);
    ~TernEngine() override;
    TernEngine(const TernEngine&) = delete;
    TernEngine& operator=(const TernEngine&) = delete;

    void Start();
    // Stops accepting, answers every queued job with an error, closes the open
    // connections and joins every thread. Never waits for a job that cannot run.
    void Stop();
    bool IsListening() const { return mSettings.listening; }
    // The bound port of a listening engine; 0 before binding or after a failed bind.
    int ListeningPort() const;
    // Whether the engine thread has finished binding (successfully or not).
    bool BindDone() const;

    // Tells the server where this engine listens; the id it returns is kept.
    [[nodiscard]] bool RegisterEngine();
    [[nodiscard]] bool UnregisterEngine();
    int GetEngineId() const { return mEngineId; }
    bool IsConnected() const { return mConnected; }
    // After every login of the server connection: register, then count as connected.
    void LoggedIn() override;
    void ServeError() override { mConnected = false; }
    // Client engine: whether its own connection to the server is open and waits for
    // (or serves) the server's engine requests.
    bool HasOwnConnection() const;

private:
    TernEngineSettings mSettings;
    TernEngineCommangManager& mQueue;
    TernIDEngineService mService;
    std::thread mThread;
    std::atomic<bool> mRunning{true};
    std::atomic<int> mEngineId{0};
    std::atomic<bool> mConnected{false};
    bool mListensToConnection = false;
    // One of the two, by mode.
    std::unique_ptr<TernListeningEngine> mListening;
    std::unique_ptr<TernClientEngine> mClient;
};
