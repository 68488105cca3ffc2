#include "LxServerClient.h"

#include "OvException.h"
#include "OvUTF8Conv.h"
#include "TernPushService.h"
#include "SCCoreCommands.h"
#include "TernCallCancelScope.h"
#include "TernClientConfig.h"
#include "TernExactReadScope.h"
#include "TernLog/TernLog.h"
#include "TernMachineConfig.h"
#include "TernSocketPeer.h"
#include "TernServeGuard.h"
#include "TernServeLimits.h"
#include "TernSoapHttp.h"
#include "TernTimeoutScope.h"
#include "TernSignalStack.h"

#include <sys/socket.h>

#include <memory>

namespace {

using ternlog::Log;

void StorePreferences(const SCGetPreferences& p, ITernLoginData& d)
{
    d.SetPref13(p.GetBool(13));
    d.SetPref14(p.GetInt(14));
    d.SetPref15(p.GetInt(15));
    d.SetPref0(p.GetBool(0));
    d.SetPref1(p.GetBool(1));
    d.SetPref2(p.GetInt(2));
    d.SetPref3(p.GetBool(3));
    d.SetPref4(p.GetInt(4) != 0);
    d.SetPref9(p.GetInt(9));
    d.SetPref10(p.GetInt(10));
    d.SetPref11(p.GetInt(11));
    d.SetPref12(p.GetInt(12));
    d.SetPref16(p.GetBool(16));
    d.SetPref17(p.GetInt(17));
    d.SetQueryLimit(p.GetInt(18));
    d.SetPref19(p.GetBool(19));
    d.SetPref20(p.GetBool(20));
    d.SetPref25(p.GetString(25));
    d.SetPref24(p.GetString(24));
    d.SetPref26(p.GetString(26));
    d.SetPref27(p.GetInt(27));
    d.SetPref28(p.GetInt(28));
    d.SetPref29(p.GetString(29));
    d.SetPref30(p.GetString(30));
    d.SetPref31(p.GetString(31));
    d.SetPref32(p.GetInt(32));
    d.SetPref33(p.GetBool(33));
    d.SetPref34(p.GetBool(34));
    d.SetPref22(ExpandHostMacro(p.GetString(22)));
    d.SetPref23(ExpandHostMacro(p.GetString(23)));
    d.SetPref37(ExpandHostMacro(p.GetString(37)));
}

} // namespace

std::wstring ExpandHostMacro(const std::wstring& text)
{
    static const std::wstring kMacro = L"%TernHOST%";
    size_t at = text.find(kMacro);
    if (at == std::wstring::npos) return text;
    std::wstring out = text;
    out.replace(at, kMacro.size(), TernClientConfig::Instance().GetHost());
    return out;
}

LxServerClient& LxServerClient::Instance()
{
    static std::once_flag once;
    static std::unique_ptr<LxServerClient> client;
    std::call_once(once, [] { client = std::make_unique<LxServerClient>(); });
    return *client;
}

LxServerClient::LxServerClient()
{
    // One connection that stays open both ways for the server's pushed requests.
    soap_set_imode(this, SOAP_IO_KEEPALIVE);
    soap_set_omode(this, SOAP_IO_KEEPALIVE);
    keep_alive = 1;
    tcp_keep_alive = 1;
}

LxServerClient::~LxServerClient()
{
    if (mThread.joinable()) Stop();
}

void LxServerClient::SetUserName(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mUserName = name;
}

void LxServerClient::SetPassword(const std::wstring& password)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPassword = password;
}

void LxServerClient::AddListener(LxServerClientListener* listener)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto* l : mListeners)
        if (l == listener) return;
    mListeners.push_back(listener);
}

void LxServerClient::RemoveListener(LxServerClientListener* listener)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mListeners.begin(); it != mListeners.end(); ++it)
        if (*it == listener) {
            mListeners.erase(it);
            return;
        }
}

std::vector<LxServerClientListener*> LxServerClient::Listeners() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mListeners;
}

bool LxServerClient::Login()
{
    ITernLoginData* data = mLoginData;
    SCLogin login;
    login.SetClientKind(mClientKind);
    login.SetMachineId(TernMachineConfig::Instance().GetUid());
    login.SetClientVersionNumbers();
    int userId = data ? data->GetUserId() : 0;
    if (userId != 0) {
        login.SetLoginUserId(userId);
    } else {
        std::lock_guard<std::mutex> lock(mMutex);
        login.SetUserName(mUserName);
        login.SetPassword(mPassword);
    }
    TernServerCall call; // holds the answer while it is read
    call.SetLogFailures(false); // logged here, once per outage
    call.SetTimeout(mLoginTimeout);
    if (!call.Execute(login, nullptr, ShowErrors::No)) {
        // Refused credentials end the retries; an unreachable or busy server is
        // logged once per outage, not once per attempt.
        const bool refused = login.HasError() && login.GetErrorCode() == kSCErrorWrongCredentials;
        if (refused) mRefused = true;
        if (refused || mServerReachable.exchange(false)) {
            if (login.HasError())
                BOOST_LOG_SEV(Log(), ternlog::error) << L"SCLogin error: (" << login.GetErrorCode() << L") "
                                                     << login.GetErrorText();
            else
                BOOST_LOG_SEV(Log(), ternlog::error) << L"SCLogin error";
        }
        return false;
    }
    mServerReachable = true;
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Logged in as user " << login.GetLoggedUserId() << L" ("
                                        << login.GetLoggedUserName() << L")";
    if (data) {
        data->SetSessionId(login.GetSessionId());
        data->SetUserId(login.GetLoggedUserId());
        data->SetLoginText(login.GetResult9());
        data->SetClientKind(mClientKind);
        data->SetRefreshMinutes(login.GetRefreshMinutes());
        data->SetUserName(login.GetLoggedUserName());
        data->SetLoginResult2(login.GetResult2());

        SCGetPreferences preferences;
        TernServerCall preferencesCall;
        preferencesCall.SetTimeout(mLoginTimeout);
        if (preferencesCall.Execute(preferences, nullptr, ShowErrors::No)) {
            StorePreferences(preferences, *data);
            BOOST_LOG_SEV(Log(), ternlog::info) << L"Preferences loaded";
        }
    }

    // A refused push channel is retried like a lost connection; the session it was
    // for is closed, so that the retries do not leave sessions open on the server.
    int sessionId = login.GetSessionId();
    if (!ConnectToServer(sessionId)) {
        SCLogout logout;
        TernServerCall logoutCall;
        logoutCall.SetLogFailures(false);
        logoutCall.SetTimeout(mLoginTimeout);
        if (!logoutCall.Execute(logout, nullptr, ShowErrors::No))
            BOOST_LOG_SEV(Log(), ternlog::warning) << L"Logout after the refused push channel failed";
        return false;
    }
    for (auto* l : Listeners()) l->LoggedIn();
    return true;
}

bool LxServerClient::ConnectToServer(int sessionId)
{
    max_keep_alive = 0; // no limit: the connection serves as long as it stays open
    nslx__clientConnectResponse response{};
    int result;
    {
        TernExactReadScope exact(this); // the server may push right behind the answer
        TernTimeoutScope timeouts(this, mLoginTimeout); // the serving that follows waits as long as it must
        result = clientConnect(sessionId, response);
    }
    if (result != SOAP_OK) {
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Error connecting to server: " << TernSoapFaultText(this);
        return false;
    }
    if (!TernSocketPeer::SetKeepAliveIdle(socket, 60))
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Error setting TCP_KEEPALIVE";
    if (const int port = TernSocketPeer::LocalPort(socket))
        BOOST_LOG_SEV(Log(), ternlog::info) << L"New connection on port " << port;
    else
        BOOST_LOG_SEV(Log(), ternlog::info) << L"New connection on port ";
    mSocketFd = socket;
    mConnected = true;
    return true;
}

int LxServerClient::NextBackoffMs(int previousMs)
{
    if (previousMs <= 0) return 100;
    return previousMs >= 5000 ? 10000 : previousMs * 2;
}

bool LxServerClient::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(mPauseMutex);
    return !mPauseCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mStopRequested.load(); });
}

void LxServerClient::CloseSocket()
{
    // shutdown() wakes a serve blocked in receive; closing alone does not. The
    // connection thread closes the descriptor itself.
    std::lock_guard<std::mutex> lock(mSocketMutex);
    int fd = mSocketFd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void LxServerClient::Start()
{
    if (mThread.joinable()) mThread.detach(); // an earlier thread is not joined
    mThread = TernStartThread([this] { ServeClientLoop(); });
}

void LxServerClient::ServeClientLoop()
{
    // Every server call of this thread gives up when the connection is stopped.
    TernCallCancelScope cancel([this] { return mStopRequested.load() || mKilled.load(); });
    auto notify = [this](void (LxServerClientListener::*callback)()) {
        for (auto* l : Listeners()) (l->*callback)();
    };
    while (!mStopRequested && !mGaveUp && !mKilled) {
        int result = SOAP_OK;
        if (soap_valid_socket(socket) && mConnected) {
            TernPushService service(*this); // reads and writes this connection's socket
            // The service closes the shared socket (when the peer goes away) under the
            // lock that Stop shuts it down under, so Stop never hits a reused descriptor.
            service.SetCloseHook([this](SOAP_SOCKET fd) {
                std::lock_guard<std::mutex> lock(mSocketMutex);
                ::close(fd);
                mSocketFd = -1;
            });
            // The server pushes when it has news: only a request under way is timed.
            TernServeLimits::Settings limits;
            limits.idleBounded = false;
            if (!TernServeLimits::Install(&service, limits))
                BOOST_LOG_SEV(Log(), ternlog::warning) << L"Push channel: serving without time-outs";
            result = TernServeGuarded(service);
            {
                std::lock_guard<std::mutex> lock(mSocketMutex);
                if (mSocketFd < 0 || !service.keep_alive) {
                    if (mSocketFd >= 0) ::close(mSocketFd);
                    socket = SOAP_INVALID_SOCKET;
                    mSocketFd = -1;
                }
            }
            service.socket = SOAP_INVALID_SOCKET; // this connection owns the descriptor
            if (result != SOAP_OK && !mStopRequested && !mKilled)
                BOOST_LOG_SEV(Log(), ternlog::error) << L"Error en SCli_serve: " << TernSoapFaultText(&service);
            service.destroy();
        }
        if (result != SOAP_OK && !mStopRequested && !mKilled) {
            mConnected = false;
            notify(&LxServerClientListener::ServeError);
        }
        if (mStopRequested || mKilled) {
            if (mKilled) notify(&LxServerClientListener::Stopped);
            break;
        }
        if (!(soap_valid_socket(socket) && mConnected)) {
            mConnected = false;
            notify(&LxServerClientListener::ConnectionLost);
            int pause = 0;
            while (!mStopRequested && !mGaveUp) {
                if (Login()) break;
                if (mRefused) {
                    mGaveUp = true;
                    break;
                }
                notify(&LxServerClientListener::RetryFailed);
                pause = NextBackoffMs(pause);
                if (!Pause(pause)) break;
            }
            notify(&LxServerClientListener::RetryEnded);
            if (mGaveUp) notify(&LxServerClientListener::Stopped);
        }
        if (!Pause(100)) break; // stopped during the pause
    }
}

void LxServerClient::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mPauseMutex);
        mStopRequested = true;
    }
    mPauseCond.notify_all();
    // A server that does not answer cannot hold up the shut-down.
    TernCallCancelScope cancel(TernCallCancelScope::TimeLimit(std::chrono::seconds(kStopCallSeconds)));
    auto logout = [this] {
        if (!mConnected.exchange(false)) return;
        SCLogout command;
        TernServerCall call;
        // A failed logout is shown to the user by the call itself; the shut-down goes on.
        if (!call.Execute(command, nullptr, ShowErrors::Yes))
            BOOST_LOG_SEV(Log(), ternlog::warning) << L"Logout at stop failed";
    };
    logout();
    CloseSocket();
    if (mThread.joinable()) {
        if (mThread.get_id() == std::this_thread::get_id())
            throw std::runtime_error("boost thread: trying joining itself");
        mThread.join();
    }
    logout(); // a re-login that ended while stopping
    std::lock_guard<std::mutex> lock(mSocketMutex);
    mSocketFd = -1;
    keep_alive = 0;
    soap_closesock(this);
}

void LxServerClient::Abort()
{
    mKilled = true;
    mConnected = false;
    // Called from the serving thread itself (the kill notice), which alone closes
    // the descriptor.
    int fd = mSocketFd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}
