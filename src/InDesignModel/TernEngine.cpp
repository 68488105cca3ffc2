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

#include "TernLoginData.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

// Whether `addr` belongs to this machine: only then can it be bound.
bool IsLocalAddress(const sockaddr* addr, socklen_t len)
{
    int fd = ::socket(addr->sa_family, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_storage probe{};
    std::memcpy(&probe, addr, std::min<size_t>(len, sizeof probe));
    if (probe.ss_family == AF_INET) reinterpret_cast<sockaddr_in*>(&probe)->sin_port = 0;
    if (probe.ss_family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&probe)->sin6_port = 0;
    bool local = ::bind(fd, reinterpret_cast<sockaddr*>(&probe), len) == 0;
    ::close(fd);
    return local;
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
    std::mutex mutex; // declared before the service: its close hook takes it
    int socket = -1;  // -1 once the service closed it
    std::unique_ptr<LxEngineService> service;
    std::thread thread;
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
    {
        // The client engine waits under this lock: taking it orders the flag before
        // its next check, so the wake-up is not lost.
        std::lock_guard<std::mutex> lock(mOwnMutex);
    }
    mOwnCond.notify_all();
    // Waiting requesters get their error answer first: a serve that waits for a job
    // must end before its connection can be closed.
    mQueue.Close();
    if (mConnected.exchange(false)) {
        // A server that does not answer cannot hold up the shut-down.
        TernCallCancelScope cancel(
            TernCallCancelScope::TimeLimit(std::chrono::seconds(LxServerClient::kStopCallSeconds)));
        UnregisterEngine();
    }
    if (!mSettings.listening) DropOwnConnection();
    // A blocking accept wakes on shutdown(); closing alone does not wake it on Linux.
    int listen = mListenSocket.exchange(-1);
    if (listen >= 0) ::shutdown(listen, SHUT_RDWR);
    if (mThread.joinable()) mThread.join();
    if (listen >= 0) ::close(listen);
    mService.socket = SOAP_INVALID_SOCKET;
    mService.master = SOAP_INVALID_SOCKET;
    // Connections stop reading, so each serve ends once its answer is written.
    {
        std::lock_guard<std::mutex> lock(mConnMutex);
        for (auto& c : mConnections) {
            std::lock_guard<std::mutex> socketLock(c->mutex);
            if (c->socket >= 0) ::shutdown(c->socket, SHUT_RD);
        }
    }
    ReapFinished(true);
}

void TernEngine::ResolveServer()
{
    // Requests are taken only from the configured server, and from loopback when the
    // server runs on this machine.
    mAllowedPeers.clear();
    mAllowLoopback = false;
    std::string server = WideToUtf8(mSettings.serverHost);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (server.empty() || getaddrinfo(server.c_str(), nullptr, &hints, &found) != 0) return;
    for (addrinfo* a = found; a; a = a->ai_next) {
        std::string address = NumericAddress(a->ai_addr, a->ai_addrlen);
        if (address.empty()) continue;
        mAllowedPeers.push_back(address);
        if (IsLoopback(address) || IsLocalAddress(a->ai_addr, a->ai_addrlen)) mAllowLoopback = true;
    }
    freeaddrinfo(found);
}

bool TernEngine::PeerAllowed(int socket)
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return false;
    std::string address = NumericAddress(reinterpret_cast<sockaddr*>(&peer), len);
    if (address.empty()) return false;
    auto allowed = [&] {
        if (mAllowLoopback && IsLoopback(address)) return true;
        return std::find(mAllowedPeers.begin(), mAllowedPeers.end(), address) != mAllowedPeers.end();
    };
    if (allowed()) return true;
    // The server's name may not have resolved yet, or may resolve elsewhere now.
    ResolveServer();
    return allowed();
}

void TernEngine::SetBindDone()
{
    {
        std::lock_guard<std::mutex> lock(mStopMutex);
        mBindDone = true;
    }
    mStopCond.notify_all();
}

void TernEngine::RunEngineServer()
{
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Starting Engine";
    if (!mRunning) {
        SetBindDone();
        return;
    }
    ResolveServer();

    mService.bind_flags = SO_REUSEADDR;
    mService.accept_flags |= SO_LINGER;
    mService.linger_time = 0;
    SOAP_SOCKET master = mService.bind(mSettings.host.empty() ? nullptr : mSettings.host.c_str(), mSettings.port, 50);
    if (!soap_valid_socket(master)) {
        BOOST_LOG_SEV(Log(), ternlog::error) << TernSoapFaultText(&mService);
        mRunning = false;
        SetBindDone();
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
    SetBindDone();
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
            raw->service->socket = SOAP_INVALID_SOCKET;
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

namespace {
// The client engine's serve loop must not close the descriptor: its connection
// owns it, and other threads shut it down under the engine's lock.
int KeepSocketOpen(struct soap*, SOAP_SOCKET) { return SOAP_OK; }
} // namespace

void TernEngine::ServeClientEngine()
{
    std::unique_lock<std::mutex> lock(mOwnMutex);
    while (mRunning) {
        // Nothing to serve until a login registered the engine: wait, never spin.
        mOwnCond.wait(lock, [this] { return !mRunning || (mConnected && mOwnConnection); });
        if (!mRunning) break;
        TernServer* connection = mOwnConnection.get();
        TernIDEngineService service(mService);
        service.socket = connection->socket;
        service.master = SOAP_INVALID_SOCKET;
        soap_set_imode(&service, SOAP_IO_KEEPALIVE);
        soap_set_omode(&service, SOAP_IO_KEEPALIVE);
        service.max_keep_alive = 0; // no limit on the requests of the connection
        service.fclosesocket = KeepSocketOpen;
        mServing = &service;
        lock.unlock();
        service.serve();
        lock.lock();
        mServing = nullptr;
        service.socket = SOAP_INVALID_SOCKET;
        service.destroy();
        // The connection is spent (the server closed it, or it was cut): serving it
        // again would only spin. The next login registers a new one.
        if (mOwnConnection.get() == connection) mOwnConnection.reset();
        mOwnCond.notify_all();
    }
}

bool TernEngine::HasOwnConnection() const
{
    std::lock_guard<std::mutex> lock(mOwnMutex);
    return mOwnConnection != nullptr;
}

void TernEngine::DropOwnConnection()
{
    std::unique_lock<std::mutex> lock(mOwnMutex);
    // Stop reading: a request being answered still gets its answer out.
    if (mServing && mOwnConnection && soap_valid_socket(mOwnConnection->socket))
        ::shutdown(mOwnConnection->socket, SHUT_RD);
    mOwnCond.wait(lock, [this] { return mServing == nullptr; });
    mOwnConnection.reset();
}

void TernEngine::LoggedIn()
{
    RegisterEngine();
    {
        std::lock_guard<std::mutex> lock(mOwnMutex);
        if (mRunning) mConnected = true; // whatever the registration answered
    }
    mOwnCond.notify_all();
}

bool TernEngine::RegisterEngine()
{
    if (!mRunning) return false; // a re-login that ended after Stop
    if (!mSettings.listening) return RegisterClientEngine();
    if (mThread.joinable()) {
        // The server is told the bound port: wait until the engine thread has bound.
        std::unique_lock<std::mutex> lock(mStopMutex);
        mStopCond.wait(lock, [this] { return mBindDone.load() || !mRunning.load(); });
    }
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

bool TernEngine::RegisterClientEngine()
{
    DropOwnConnection();
    auto connection = std::make_unique<TernServer>();
    // One connection that stays open both ways: the server sends its engine
    // requests back on it.
    soap_set_imode(connection.get(), SOAP_IO_KEEPALIVE | SOAP_IO_CHUNK);
    soap_set_omode(connection.get(), SOAP_IO_KEEPALIVE | SOAP_IO_CHUNK);
    connection->keep_alive = 1;
    connection->tcp_keep_alive = 1;
    connection->max_keep_alive = 0;
    {
        SCRegisterEngine command;
        command.SetClientEngine(true);
        ovs__CRequest* request = command.PrepareRequest();
        if (!request) return false;
        const TernLoginData& login = TernLoginData::Instance();
        const int sessionId = login.GetSessionId();
        const int userId = login.GetUserId();
        request->mIdSesion = sessionId;
        request->mIdUsuario = userId;
        connection->soap_header(static_cast<unsigned>(sessionId), true, static_cast<unsigned>(userId));
        nslx__ExecCommandResponse response;
        // The server may send its first engine request right behind the answer.
        TernExactReadScope exact(connection.get());
        if (connection->ExecCommand(request, response) != SOAP_OK) {
            BOOST_LOG_SEV(Log(), ternlog::error) << L"Client engine registration: " << TernSoapFaultText(connection.get());
            return false;
        }
        command.SetResponse(response.data);
        if (command.HasError()) {
            BOOST_LOG_SEV(Log(), ternlog::error) << L"Client engine registration: (" << command.GetErrorCode()
                                                 << L") " << command.GetErrorText();
            return false;
        }
    }
    connection->destroy(); // the answer's data; the connection stays open
    if (!soap_valid_socket(connection->socket)) {
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Client engine registration: the server closed the connection";
        return false;
    }
    int idle = 60;
    if (::setsockopt(connection->socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0)
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Error setting TCP_KEEPALIVE in TernEngine::RegisterEngine";
    {
        std::lock_guard<std::mutex> lock(mOwnMutex);
        if (!mRunning) return false; // stopped meanwhile
        mOwnConnection = std::move(connection);
    }
    mOwnCond.notify_all();
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Registered client engine";
    return true;
}

bool TernEngine::UnregisterEngine()
{
    SCUnregisterEngine command;
    if (mSettings.listening) command.SetEngineId(mEngineId);
    TernServerCall call;
    const bool ok = call.Execute(command, nullptr, true);
    if (ok && mSettings.listening)
        BOOST_LOG_SEV(Log(), ternlog::info) << L"Unregistered engine id: " << mEngineId.load();
    else if (ok)
        BOOST_LOG_SEV(Log(), ternlog::info) << L"Unregistered engine";
    if (!mSettings.listening) DropOwnConnection();
    return ok;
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
