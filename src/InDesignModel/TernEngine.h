// The engine: the editorial server's jobs arrive as ide:EngineExecCommand requests,
// wait in the job queue and run on the main thread through the engine idle task.
#pragma once
#include "LxServerClient.h"
#include "TernEngineJobs.h"
#include "core/HostIds.h"
#include "app/Session.h"
#include "soapLxEngineService.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using TernEngineJobFactory = std::function<SoapCommandEng*(ovs__CRequest*)>;

// The engine operation's service; copies serve one accepted connection each.
class TernIDEngineService : public LxEngineService {
public:
    TernIDEngineService(TernEngineCommangManager& queue, TernEngineJobFactory factory);
    TernIDEngineService(const TernIDEngineService& other);
    LxEngineService* copy() override { return new TernIDEngineService(*this); }
    int EngineExecCommand(ovs__CRequest* command, struct ide__EngineExecCommandResponse& r) override;

private:
    TernEngineCommangManager& mQueue;
    TernEngineJobFactory mFactory;
};

struct TernEngineSettings {
    bool listening = false;   // a SOAP server of its own (engine mode)
    std::string host;         // interface to listen on (UTF-8)
    int port = 0;             // 0: a free port
    std::wstring serverHost;  // only this server (or loopback, for a local one) may connect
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
    int ListeningPort() const { return mBoundPort; }
    // Whether the engine thread has finished binding (successfully or not).
    bool BindDone() const { return mBindDone; }

    // Tells the server where this engine listens; the id it returns is kept.
    bool RegisterEngine();
    bool UnregisterEngine();
    int GetEngineId() const { return mEngineId; }
    bool IsConnected() const { return mConnected; }
    // After every login of the server connection: register, then count as connected.
    void LoggedIn() override;
    void ServeError() override { mConnected = false; }
    // Client engine: whether its own connection to the server is open and waits for
    // (or serves) the server's engine requests.
    bool HasOwnConnection() const;

    struct Connection;

private:
    void RunEngineServer();
    void SetBindDone();
    void ServeClientEngine();
    bool RegisterClientEngine();
    // Ends the client engine's serving and closes its own connection.
    void DropOwnConnection();
    void ServeConnection(Connection* connection);
    void ReapFinished(bool all);
    void ResolveServer();
    bool PeerAllowed(int socket);

    TernEngineSettings mSettings;
    TernEngineCommangManager& mQueue;
    TernIDEngineService mService;
    std::thread mThread;
    std::atomic<bool> mRunning{true};
    std::atomic<bool> mBindDone{false};
    std::atomic<int> mBoundPort{0};
    std::atomic<int> mListenSocket{-1};
    std::atomic<int> mEngineId{0};
    std::atomic<bool> mConnected{false};
    bool mListensToConnection = false;
    std::mutex mStopMutex;
    std::condition_variable mStopCond;
    std::mutex mConnMutex;
    std::list<std::unique_ptr<Connection>> mConnections;
    std::vector<std::string> mAllowedPeers; // numeric addresses
    bool mAllowLoopback = false;

    // Client engine: its own connection, and the service that serves it while the
    // engine thread does.
    mutable std::mutex mOwnMutex;
    std::condition_variable mOwnCond;
    std::unique_ptr<TernServer> mOwnConnection;
    TernIDEngineService* mServing = nullptr;
};

// The idle task that runs queued jobs on the main thread.
class TernEngineIdleTask : public host::CPMUnknown<host::IIdleTask> {
public:
    using CPMUnknown::CPMUnknown;
    uint32_t RunTask(uint32_t flags) override;
    std::string TaskName() const override { return "Engine idle task"; }

private:
    bool mBusy = false;
};
