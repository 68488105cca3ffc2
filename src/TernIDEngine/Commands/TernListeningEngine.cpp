#include "TernListeningEngine.h"

#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernSocketPeer.h"
#include "TernSoapHttp.h"
#include "TernServeGuard.h"
#include "TernSignalStack.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using ternlog::Log;

} // namespace

struct TernListeningEngine::Connection {
    std::mutex mutex; // declared before the service: its close hook takes it
    int socket = -1;  // -1 once the service closed it
    std::unique_ptr<LxEngineService> service;
    std::thread thread;
    std::atomic<bool> finished{false};
    std::atomic<bool> evicted{false}; // closed for a newer connection
};

namespace {
// The service closes its socket through here, so that a stop never shuts down a
// descriptor number that was closed and reused.
int CloseConnectionSocket(struct soap* ctx, SOAP_SOCKET sock)
{
    auto* connection = static_cast<TernListeningEngine::Connection*>(ctx->user);
    if (connection) {
        std::lock_guard<std::mutex> lock(connection->mutex);
        connection->socket = -1;
        return ::close(sock) == 0 ? SOAP_OK : SOAP_EOF;
    }
    return ::close(sock) == 0 ? SOAP_OK : SOAP_EOF;
}
// The limits with a budget for the whole service: the given one, else the default.
TernServeLimits::Settings WithBudget(TernServeLimits::Settings limits)
{
    if (!limits.budget) limits.budget = std::make_shared<TernServeBudget>();
    return limits;
}

} // namespace

TernListeningEngine::TernListeningEngine(TernIDEngineService& service, std::atomic<bool>& running,
                                         std::string host, int port, std::wstring serverHost, int maxConnections,
                                         TernServeLimits::Settings limits)
    : mService(service), mRunning(running), mHost(std::move(host)), mPort(port), mServerHost(std::move(serverHost)),
      mMaxConnections(maxConnections), mLimits(WithBudget(std::move(limits)))
{
}

void TernListeningEngine::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(mBindMutex);
    mBindCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !mRunning.load(); });
}

TernListeningEngine::~TernListeningEngine() = default;

void TernListeningEngine::WakeWaiters()
{
    {
        // Taking the lock orders the caller's flag before the waiter's next check.
        std::lock_guard<std::mutex> lock(mBindMutex);
    }
    mBindCond.notify_all();
}

void TernListeningEngine::WaitBound()
{
    std::unique_lock<std::mutex> lock(mBindMutex);
    mBindCond.wait(lock, [this] { return mBindDone.load() || !mRunning.load(); });
}

void TernListeningEngine::SetBindDone()
{
    {
        std::lock_guard<std::mutex> lock(mBindMutex);
        mBindDone = true;
    }
    mBindCond.notify_all();
}

void TernListeningEngine::StopAccepting()
{
    // A blocking accept wakes on shutdown(); closing alone does not wake it on Linux.
    mClosingSocket = mListenSocket.exchange(-1);
    if (mClosingSocket >= 0) ::shutdown(mClosingSocket, SHUT_RDWR);
}

void TernListeningEngine::CloseConnections()
{
    if (mClosingSocket >= 0) ::close(mClosingSocket);
    mClosingSocket = -1;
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

void TernListeningEngine::ResolveServer()
{
    // Requests are taken only from the configured server, and from loopback when the
    // server runs on this machine.
    mAllowedPeers = TernSocketPeer::Resolve(WideToUtf8(mServerHost), mAllowLoopback);
}

bool TernListeningEngine::PeerAllowed(int socket)
{
    const std::string address = TernSocketPeer::PeerAddress(socket);
    if (address.empty()) return false;
    auto allowed = [&] {
        if (mAllowLoopback && TernSocketPeer::IsLoopback(address)) return true;
        return std::find(mAllowedPeers.begin(), mAllowedPeers.end(), address) != mAllowedPeers.end();
    };
    if (allowed()) return true;
    // The server's name may not have resolved yet, or may resolve elsewhere now.
    ResolveServer();
    return allowed();
}

void TernListeningEngine::Run()
{
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Starting Engine";
    if (!mRunning) {
        SetBindDone();
        return;
    }
    ResolveServer();

    if (!TernServeLimits::Install(&mService, mLimits))
        BOOST_LOG_SEV(Log(), ternlog::warning) << L"Engine: serving without time-outs";
    mService.bind_flags = SO_REUSEADDR;
    mService.accept_flags |= SO_LINGER;
    mService.linger_time = 0;
    SOAP_SOCKET master = mService.bind(mHost.empty() ? nullptr : mHost.c_str(), mPort, 50);
    if (!soap_valid_socket(master)) {
        BOOST_LOG_SEV(Log(), ternlog::error) << TernSoapFaultText(&mService);
        mRunning = false; // a failed bind ends the engine
        SetBindDone();
        BOOST_LOG_SEV(Log(), ternlog::info) << L"Stop Engine";
        return;
    }
    mBoundPort = TernSocketPeer::LocalPort(master);
    mListenSocket = master;
    if (!mRunning) { // stopped while binding
        int listen = mListenSocket.exchange(-1);
        if (listen >= 0) ::close(listen);
    }
    SetBindDone();
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Listen on " << Utf8ToWide(mHost) << L":" << mBoundPort.load();

    while (mRunning) {
        SOAP_SOCKET sock = mService.accept();
        if (!soap_valid_socket(sock)) {
            if (!mRunning) break;
            // Out of descriptors, the pending connection stays queued and accept fails
            // again at once: pause, and log the repeats once per interval.
            const int failure = mService.errnum ? mService.errnum : errno;
            mAcceptErrors.Report(L"Engine: accept failed: " +
                                 Utf8ToWide(std::error_code(failure, std::generic_category()).message()));
            const bool exhausted = failure == EMFILE || failure == ENFILE || failure == ENOBUFS || failure == ENOMEM;
            Pause(exhausted ? kAcceptBackoffMs : kAcceptRetryMs);
            continue;
        }
        ReapFinished(false);
        // The peer first: only a peer that may be served makes room for itself.
        if (!PeerAllowed(sock)) {
            mRefusals.Report(L"Engine: connection refused from an unknown peer");
            ::close(sock);
            mService.socket = SOAP_INVALID_SOCKET;
            continue;
        }
        if (!MakeRoom()) {
            mRefusals.Report(L"Engine: connection refused, " + std::to_wstring(mMaxConnections) +
                                 L" connections are serving requests");
            ::close(sock);
            mService.socket = SOAP_INVALID_SOCKET;
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->service.reset(mService.copy());
        mService.socket = SOAP_INVALID_SOCKET; // the copy owns it now
        connection->service->master = SOAP_INVALID_SOCKET;
        connection->service->user = connection.get();
        connection->service->fclosesocket = CloseConnectionSocket;
        connection->socket = sock;
        Connection* raw = connection.get();
        std::lock_guard<std::mutex> lock(mConnMutex);
        if (!mRunning) { // the stop already cut the connections; this one was never served
            raw->service->socket = SOAP_INVALID_SOCKET;
            ::close(sock);
            break;
        }
        raw->thread = TernStartThread([this, raw] { ServeConnection(raw); });
        mConnections.push_back(std::move(connection));
    }
    mAcceptErrors.Flush();
    mRefusals.Flush();
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Stop Engine";
}

bool TernListeningEngine::MakeRoom()
{
    std::lock_guard<std::mutex> lock(mConnMutex);
    std::vector<struct soap*> open;
    std::vector<Connection*> connections;
    for (auto& c : mConnections)
        if (!c->evicted) {
            bool waiting;
            {
                std::lock_guard<std::mutex> socketLock(c->mutex);
                waiting = TernServeLimits::BytesWaiting(c->socket);
            }
            open.push_back(waiting ? nullptr : c->service.get());
            connections.push_back(c.get());
        }
    if (static_cast<int>(open.size()) < mMaxConnections)
        return true;
    // Connections being closed still hold their threads: as many again at most.
    if (static_cast<int>(mConnections.size()) >= 2 * mMaxConnections)
        return false;
    const int chosen = TernServeLimits::ChooseToClose(open);
    if (chosen < 0)
        return false;
    Connection* evicted = connections[static_cast<size_t>(chosen)];
    evicted->evicted = true;
    {
        std::lock_guard<std::mutex> socketLock(evicted->mutex);
        if (evicted->socket >= 0) ::shutdown(evicted->socket, SHUT_RDWR);
    }
    mRefusals.Report(L"Engine: closed a connection without a request for a new one, " +
                     std::to_wstring(mMaxConnections) + L" connections are open");
    return true;
}

void TernListeningEngine::ServeConnection(Connection* connection)
{
    LxEngineService* service = connection->service.get();
    static_cast<void>(TernServeGuarded(*service));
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

void TernListeningEngine::ReapFinished(bool all)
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
