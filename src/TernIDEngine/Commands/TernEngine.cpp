#include "TernEngine.h"

#include "SCCoreCommands.h"
#include "TernCallCancelScope.h"
#include "TernClientConfig.h"
#include "TernClientEngine.h"
#include "TernListeningEngine.h"
#include "TernLog/TernLog.h"
#include "OvUTF8Conv.h"
#include "TernServerCall.h"
#include "TernSignalStack.h"

#include <mutex>
#include <stdexcept>

namespace {

using ternlog::Log;

} // namespace

TernEngine& TernEngine::Instance()
{
    // The queue and the server connection are made first so that they outlive the
    // engine at exit (its destructor leaves the connection's listener list).
    TernEngineCommangManager& queue = TernEngineCommangManager::Instance();
    LxServerClient::Instance();
    static std::once_flag once;
    static std::unique_ptr<TernEngine> engine;
    std::call_once(once, [&queue] {
        TernClientConfig& config = TernClientConfig::Instance();
        TernEngineSettings settings;
        settings.listening = config.GetEngineMode();
        if (settings.listening) {
            settings.host = WideToUtf8(config.GetEngineHost());
            settings.port = config.GetEnginePort();
        }
        settings.serverHost = config.GetHost();
        settings.limits.budget =
            std::make_shared<TernServeBudget>(static_cast<uint64_t>(config.GetRequestBudgetMB()) << 20);
        engine = std::make_unique<TernEngine>(settings, queue);
        LxServerClient::Instance().AddListener(engine.get());
        engine->mListensToConnection = true;
    });
    return *engine;
}

namespace {
std::atomic<TernEngine*> gEngine{nullptr};
}

TernEngine* TernEngine::Existing() { return gEngine.load(); }

TernEngine::TernEngine(TernEngineSettings settings, TernEngineCommangManager& queue, TernEngineJobFactory factory)
    : mSettings(std::move(settings)), mQueue(queue), mService(queue, std::move(factory))
{
    if (mSettings.listening)
        mListening = std::make_unique<TernListeningEngine>(mService, mRunning, mSettings.host, mSettings.port,
                                                           mSettings.serverHost, mSettings.maxConnections,
                                                           mSettings.limits);
    else
        mClient = std::make_unique<TernClientEngine>(mService, mRunning, mConnected, mSettings.limits);
    TernEngine* none = nullptr;
    gEngine.compare_exchange_strong(none, this);
}

TernEngine::~TernEngine()
{
    Stop();
    if (mListensToConnection) LxServerClient::Instance().RemoveListener(this);
    TernEngine* self = this;
    gEngine.compare_exchange_strong(self, nullptr);
}

void TernEngine::Start()
{
    if (mThread.joinable() || !mRunning) return;
    mThread = TernStartThread([this] {
        if (mListening)
            mListening->Run();
        else
            mClient->Serve();
    });
}

void TernEngine::Stop()
{
    if (mThread.joinable() && mThread.get_id() == std::this_thread::get_id())
        throw std::runtime_error("boost thread: trying joining itself");
    mRunning = false;
    // Waits for the bind or for a connection to serve see the flag: no wake-up is lost.
    if (mListening) mListening->WakeWaiters();
    if (mClient) mClient->Wake();
    // Waiting requesters get their error answer first: a serve that waits for a job
    // must end before its connection can be closed.
    mQueue.Close();
    if (mConnected.exchange(false)) {
        // A server that does not answer cannot hold up the shut-down.
        TernCallCancelScope cancel(
            TernCallCancelScope::TimeLimit(std::chrono::seconds(LxServerClient::kStopCallSeconds)));
        // A failure is shown by the call; the shut-down goes on.
        if (!UnregisterEngine()) BOOST_LOG_SEV(Log(), ternlog::warning) << L"Engine not unregistered at stop";
    }
    if (mClient) mClient->DropConnection();
    if (mListening) mListening->StopAccepting();
    if (mThread.joinable()) mThread.join();
    mService.socket = SOAP_INVALID_SOCKET;
    mService.master = SOAP_INVALID_SOCKET;
    if (mListening) mListening->CloseConnections();
}

int TernEngine::ListeningPort() const { return mListening ? mListening->BoundPort() : 0; }

bool TernEngine::BindDone() const { return mListening && mListening->BindDone(); }

bool TernEngine::HasOwnConnection() const { return mClient && mClient->HasConnection(); }

void TernEngine::LoggedIn()
{
    // A failed registration is reported where it failed; the engine counts as
    // connected whatever the registration answered.
    static_cast<void>(RegisterEngine());
    auto connect = [this] {
        if (mRunning) mConnected = true;
    };
    if (mClient)
        mClient->Wake(connect);
    else
        connect();
}

bool TernEngine::RegisterEngine()
{
    if (!mRunning) return false; // a re-login that ended after Stop
    if (mClient) return mClient->Register();
    // The server is told the bound port: wait until the engine thread has bound.
    if (mThread.joinable()) mListening->WaitBound();
    SCRegisterEngine command;
    command.SetClientEngine(false);
    command.SetHost(mSettings.host);
    command.SetPort(mSettings.port != 0 ? mSettings.port : mListening->BoundPort());
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) return false;
    mEngineId = command.GetEngineId();
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Registered engine id: " << mEngineId.load();
    return true;
}

bool TernEngine::UnregisterEngine()
{
    SCUnregisterEngine command;
    if (mSettings.listening) command.SetEngineId(mEngineId);
    TernServerCall call;
    const bool ok = call.Execute(command, nullptr, ShowErrors::Yes);
    if (ok && mSettings.listening)
        BOOST_LOG_SEV(Log(), ternlog::info) << L"Unregistered engine id: " << mEngineId.load();
    else if (ok)
        BOOST_LOG_SEV(Log(), ternlog::info) << L"Unregistered engine";
    if (mClient) mClient->DropConnection();
    return ok;
}

