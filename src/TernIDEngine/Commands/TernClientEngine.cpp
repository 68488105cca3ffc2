#include "TernClientEngine.h"

#include "SCCoreCommands.h"
#include "TernExactReadScope.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernSocketPeer.h"
#include "TernSoapHttp.h"

#include <sys/socket.h>

namespace {

using ternlog::Log;

// The serve loop must not close the descriptor: its connection owns it, and other
// threads shut it down under the engine's lock.
int KeepSocketOpen(struct soap*, SOAP_SOCKET) { return SOAP_OK; }

} // namespace

TernClientEngine::TernClientEngine(const TernIDEngineService& service, const std::atomic<bool>& running,
                                   const std::atomic<bool>& connected, TernServeLimits::Settings limits)
    : mPrototype(service), mRunning(running), mConnected(connected), mLimits(limits)
{
    mLimits.idleBounded = false; // the server sends its requests when it has them
}

TernClientEngine::~TernClientEngine() = default;

void TernClientEngine::Wake(const std::function<void()>& change)
{
    {
        // Taking the lock orders the caller's flags before the serving thread's next check.
        std::lock_guard<std::mutex> lock(mMutex);
        if (change) change();
    }
    mCond.notify_all();
}

void TernClientEngine::Serve()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (mRunning) {
        // Nothing to serve until a login registered the engine: wait, never spin.
        mCond.wait(lock, [this] { return !mRunning || (mConnected && mConnection); });
        if (!mRunning) break;
        TernServer* connection = mConnection.get();
        TernIDEngineService service(mPrototype);
        service.socket = connection->socket;
        service.master = SOAP_INVALID_SOCKET;
        soap_set_imode(&service, SOAP_IO_KEEPALIVE);
        soap_set_omode(&service, SOAP_IO_KEEPALIVE);
        service.max_keep_alive = 0; // no limit on the requests of the connection
        service.fclosesocket = KeepSocketOpen;
        if (!TernServeLimits::Install(&service, mLimits))
            BOOST_LOG_SEV(Log(), ternlog::warning) << L"Client engine: serving without time-outs";
        mServing = &service;
        lock.unlock();
        service.serve();
        lock.lock();
        mServing = nullptr;
        service.socket = SOAP_INVALID_SOCKET;
        service.destroy();
        // The connection is spent (the server closed it, or it was cut): serving it
        // again would only spin. The next login registers a new one.
        if (mConnection.get() == connection) mConnection.reset();
        mCond.notify_all();
    }
}

bool TernClientEngine::HasConnection() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mConnection != nullptr;
}

void TernClientEngine::DropConnection()
{
    std::unique_lock<std::mutex> lock(mMutex);
    // Stop reading: a request being answered still gets its answer out.
    if (mServing && mConnection && soap_valid_socket(mConnection->socket))
        ::shutdown(mConnection->socket, SHUT_RD);
    mCond.wait(lock, [this] { return mServing == nullptr; });
    mConnection.reset();
}

bool TernClientEngine::Register()
{
    DropConnection();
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
    if (!TernSocketPeer::SetKeepAliveIdle(connection->socket, 60))
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Error setting TCP_KEEPALIVE in TernEngine::RegisterEngine";
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mRunning) return false; // stopped meanwhile
        mConnection = std::move(connection);
    }
    mCond.notify_all();
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Registered client engine";
    return true;
}
