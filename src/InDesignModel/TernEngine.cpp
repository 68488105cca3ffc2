#include "TernEngine.h"

#include "OvException.h"
#include "SCCoreCommands.h"
#include "TernServerCall.h"
#include "OvUTF8Conv.h"
#include "TernClientConfig.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "TernSoapHttp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

auto& Log() { return ternlog::ternlogger::get(); }

std::string NumericAddress(const sockaddr* addr, socklen_t len)
{
    char host[NI_MAXHOST] = {};
    if (getnameinfo(addr, len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return {};
    std::string text = host;
    if (text.rfind("::ffff:", 0) == 0) text = text.substr(7); // IPv4 mapped
    return text;
}

bool IsLoopback(const std::string& address)
{
    return address == "::1" || address.rfind("127.", 0) == 0;
}

} // namespace

// ---------------------------------------------------------------- service

TernIDEngineService::TernIDEngineService(TernEngineCommangManager& queue, TernEngineJobFactory factory)
    : LxEngineService(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING), mQueue(queue), mFactory(std::move(factory))
{
    socket_flags = MSG_NOSIGNAL; // a peer that went away is an error, not a signal
    TernSoapSetIdentity(this);
}

TernIDEngineService::TernIDEngineService(const TernIDEngineService& other)
    : LxEngineService(other), mQueue(other.mQueue), mFactory(other.mFactory)
{
}

int TernIDEngineService::EngineExecCommand(ovs__CRequest* command, struct ide__EngineExecCommandResponse& r)
{
    if (header) {
        if (header->h__compresedResponse)
            soap_set_omode(this, SOAP_ENC_ZLIB);
        else
            soap_clr_omode(this, SOAP_ENC_ZLIB);
    }
    std::unique_ptr<SoapCommandEng> job(command ? mFactory(command) : nullptr);
    if (!job) {
        // A command type that names no job is answered with an error, never with success.
        r.data = soap_new_ovs__CResponseData(this);
        r.data->mCommandType = command ? command->mCommandType : 0;
        r.data->SetError(kSCErrorInternal,
                         L"Unknown engine command " + std::to_wstring(command ? command->mCommandType : 0));
        return SOAP_OK;
    }
    ovs__CResponseData* response = job->GetCommand()->GetResponse();
    r.data = response;
    try {
        if (!mQueue.EnqueueCommand(job.get())) {
            response->SetError(kSCErrorInternal, L"The engine has stopped");
            return SOAP_OK;
        }
        job->Wait();
        if (!job->WasRun()) return SOAP_OK; // answered with the stop error
        if (response->mData) response->mData->FillEmpty();
        response->mRunStatus = 3;
    } catch (...) {
        TernMapJobException(response);
    }
    return SOAP_OK;
}

// ---------------------------------------------------------------- engine

struct TernEngine::Connection {
    TernEngine* engine = nullptr;
    std::unique_ptr<LxEngineService> service;
    std::thread thread;
    std::mutex mutex;
    int socket = -1; // -1 once the service closed it
    std::atomic<bool> finished{false};
};

namespace {
// The service closes its socket through here, so that Stop never shuts down a
// descriptor number that was closed and reused.
int CloseConnectionSocket(struct soap* ctx, SOAP_SOCKET sock)
{
    auto* connection = static_cast<TernEngine::Connection*>(ctx->user);
    if (connection) {
        std::lock_guard<std::mutex> lock(connection->mutex);
        connection->socket = -1;
        return ::close(sock) == 0 ? SOAP_OK : SOAP_EOF;
    }
    return ::close(sock) == 0 ? SOAP_OK : SOAP_EOF;
}
} // namespace

TernEngine& TernEngine::Instance()
{
    // The queue is made first so that it outlives the engine at exit.
    TernEngineCommangManager& queue = TernEngineCommangManager::Instance();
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
    mThread = std::thread([this] {
        if (mSettings.listening)
            RunEngineServer();
        else
            ServeClientEngine();
    });
}

void TernEngine::Stop()
{
    if (mThread.joinable() && mThread.get_id() == std::this_thread::get_id())
        throw std::runtime_error("boost thread: trying joining itself");
    {
        std::lock_guard<std::mutex> lock(mStopMutex);
        mRunning = false;
    }
    mStopCond.notify_all();
    if (mConnected.exchange(false)) UnregisterEngine();
    // A blocking accept wakes on shutdown(); closing alone does not wake it on Linux.
    int listen = mListenSocket.exchange(-1);
    if (listen >= 0) ::shutdown(listen, SHUT_RDWR);
    if (mThread.joinable()) mThread.join();
    if (listen >= 0) ::close(listen);
    mService.socket = SOAP_INVALID_SOCKET;
    mService.master = SOAP_INVALID_SOCKET;
    // Waiting requesters get their error answer; connections stop reading, so each
    // serve ends once its answer is written.
    mQueue.Close();
    {
        std::lock_guard<std::mutex> lock(mConnMutex);
        for (auto& c : mConnections) {
            std::lock_guard<std::mutex> socketLock(c->mutex);
            if (c->socket >= 0) ::shutdown(c->socket, SHUT_RD);
        }
    }
    ReapFinished(true);
}

bool TernEngine::PeerAllowed(int socket) const
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return false;
    std::string address = NumericAddress(reinterpret_cast<sockaddr*>(&peer), len);
    if (address.empty()) return false;
    if (mAllowLoopback && IsLoopback(address)) return true;
    for (const auto& allowed : mAllowedPeers)
        if (allowed == address) return true;
    return false;
}

void TernEngine::RunEngineServer()
{
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Starting Engine";
    if (!mRunning) {
        mBindDone = true;
        return;
    }
    // Requests are taken only from the configured server (or loopback when it is local).
    std::string server = WideToUtf8(mSettings.serverHost);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!server.empty() && getaddrinfo(server.c_str(), nullptr, &hints, &found) == 0) {
        for (addrinfo* a = found; a; a = a->ai_next) {
            std::string address = NumericAddress(a->ai_addr, a->ai_addrlen);
            if (address.empty()) continue;
            mAllowedPeers.push_back(address);
            if (IsLoopback(address)) mAllowLoopback = true;
        }
        freeaddrinfo(found);
    }

    mService.bind_flags = SO_REUSEADDR;
    mService.accept_flags |= SO_LINGER;
    mService.linger_time = 0;
    SOAP_SOCKET master = mService.bind(mSettings.host.empty() ? nullptr : mSettings.host.c_str(), mSettings.port, 50);
    if (!soap_valid_socket(master)) {
        BOOST_LOG_SEV(Log(), ternlog::error) << TernSoapFaultText(&mService);
        mRunning = false;
        mBindDone = true;
        BOOST_LOG_SEV(Log(), ternlog::info) << L"Stop Engine";
        return;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    if (getsockname(master, reinterpret_cast<sockaddr*>(&bound), &len) == 0)
        mBoundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                       : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    mListenSocket = master;
    if (!mRunning) { // stopped while binding
        int listen = mListenSocket.exchange(-1);
        if (listen >= 0) ::close(listen);
    }
    mBindDone = true;
    BOOST_LOG_SEV(Log(), ternlog::info)
        << L"Listen on " << Utf8ToWide(mSettings.host) << L":" << mBoundPort.load();

    while (mRunning) {
        SOAP_SOCKET sock = mService.accept();
        if (!soap_valid_socket(sock)) {
            if (!mRunning) break;
            if (mService.error)
                BOOST_LOG_SEV(Log(), ternlog::error) << TernSoapFaultText(&mService);
            else
                BOOST_LOG_SEV(Log(), ternlog::error) << L"Unknown error in soap_accept errno = " << errno
                                                      << L" errnum = " << mService.errnum;
            continue;
        }
        ReapFinished(false);
        if (!PeerAllowed(sock)) {
            BOOST_LOG_SEV(Log(), ternlog::warning) << L"Engine: connection refused from an unknown peer";
            ::close(sock);
            mService.socket = SOAP_INVALID_SOCKET;
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->engine = this;
        connection->service.reset(mService.copy());
        mService.socket = SOAP_INVALID_SOCKET; // the copy owns it now
        connection->service->master = SOAP_INVALID_SOCKET;
        connection->service->user = connection.get();
        connection->service->fclosesocket = CloseConnectionSocket;
        connection->socket = sock;
        Connection* raw = connection.get();
        std::lock_guard<std::mutex> lock(mConnMutex);
        if (!mRunning) { // Stop already cut the connections; this one was never served
            ::close(sock);
            break;
        }
        raw->thread = std::thread([this, raw] { ServeConnection(raw); });
        mConnections.push_back(std::move(connection));
    }
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Stop Engine";
}

void TernEngine::ServeConnection(Connection* connection)
{
    LxEngineService* service = connection->service.get();
    service->serve();
    service->destroy();
    soap_closesock(service);
    {
        std::lock_guard<std::mutex> lock(connection->mutex);
        if (connection->socket >= 0) {
            ::close(connection->socket);
            connection->socket = -1;
        }
        service->socket = SOAP_INVALID_SOCKET;
    }
    connection->finished = true;
}

void TernEngine::ReapFinished(bool all)
{
    std::list<std::unique_ptr<Connection>> done;
    {
        std::lock_guard<std::mutex> lock(mConnMutex);
        for (auto it = mConnections.begin(); it != mConnections.end();) {
            if (all || (*it)->finished) {
                done.push_back(std::move(*it));
                it = mConnections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : done)
        if (c->thread.joinable()) c->thread.join();
}

void TernEngine::ServeClientEngine()
{
    // Registration as a client engine comes with the server connection's login;
    // until then there is nothing to serve: wait, without spinning, until stopped.
    std::unique_lock<std::mutex> lock(mStopMutex);
    mStopCond.wait(lock, [this] { return !mRunning.load(); });
}

void TernEngine::LoggedIn()
{
    RegisterEngine();
    mConnected = true; // whatever the registration answered
}

bool TernEngine::RegisterEngine()
{
    if (!mSettings.listening) return false; // the client engine registers with its own connection
    SCRegisterEngine command;
    command.SetClientEngine(false);
    command.SetHost(mSettings.host);
    command.SetPort(mSettings.port != 0 ? mSettings.port : mBoundPort.load());
    TernServerCall call;
    if (!call.Execute(command, nullptr, true)) return false;
    mEngineId = command.GetEngineId();
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Registered engine id: " << mEngineId.load();
    return true;
}

bool TernEngine::UnregisterEngine()
{
    if (!mSettings.listening) return false;
    SCUnregisterEngine command;
    command.SetEngineId(mEngineId);
    TernServerCall call;
    if (!call.Execute(command, nullptr, true)) return false;
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Unregistered engine id: " << mEngineId.load();
    return true;
}

// ---------------------------------------------------------------- idle task

uint32_t TernEngineIdleTask::RunTask(uint32_t flags)
{
    if (flags & 0x1E) return kOnFlagChange;
    if (mBusy) return kNextEventCycle; // re-entered from a running job
    mBusy = true;
    TernRunQueuedJob(TernEngineCommangManager::Instance());
    mBusy = false;
    return kNextEventCycle;
}

TERN_REGISTER_IMPLEMENTATION(TernEngineIdleTask, host::IIdleTask, tern::kTernEngineIdleTaskImpl);
