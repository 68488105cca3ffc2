// TernCore's own connection to the editorial server: the login that fills the login
// data, and the push channel that the server opens on it.
#pragma once
#include "ITernLoginData.h"
#include "TernServerCall.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

// Callbacks of the connection's life; every one does nothing by default.
class LxServerClientListener {
public:
    virtual ~LxServerClientListener() = default;
    virtual void ConnectionLost() {}
    virtual void RetryFailed() {}
    virtual void RetryEnded() {}
    virtual void Stopped() {}
    virtual void LoggedIn() {}
    virtual void ServeError() {}
};

// The server proxy at the configured endpoint (HOST.Host:HOST.Port).
using TernServer = TernServerAccess::LxSSvrProxyConnect;

class LxServerClient : public TernServer {
public:
    static LxServerClient& Instance();
    LxServerClient();
    ~LxServerClient() override;

    void SetClientKind(int kind) { mClientKind = kind; }
    void SetUserName(const std::wstring& name);
    void SetPassword(const std::wstring& password);
    // The login data the login writes into (bound on the main thread; not owned).
    void SetLoginData(ITernLoginData* data) { mLoginData = data; }
    // Each server call of a login (the login, the preferences, the push channel's connect)
    // gives up after `seconds` to connect and to get its answer; 0 (the default): no limit.
    void SetLoginTimeout(int seconds) { mLoginTimeout = seconds; }

    // Logs in (with the login data's user id when it has one, otherwise with the
    // connection's user name and password), stores the login and the server's
    // preferences, and connects the push channel. False when any step failed.
    [[nodiscard]] bool Login();
    // Starts the connection thread: it serves the server's pushed requests and, when
    // the connection drops, logs in again at once and then with a growing pause
    // (100 ms doubling up to 10 s) until it succeeds, is stopped, or the server
    // refuses the credentials.
    void Start();
    // Logs out when connected, closes the connection and joins the thread. Not from
    // the connection thread itself.
    void Stop();

    void AddListener(LxServerClientListener* listener);
    void RemoveListener(LxServerClientListener* listener);

    // The server killed this user: the connection is closed without a logout and
    // stays ended for the rest of the run.
    void Abort();
    bool IsAborted() const { return mKilled; }
    // Tests only: forgets an Abort so that later tests in the same process start from a
    // connection that was never killed.
    void ForgetAbortForTest() { mKilled = false; }

    bool IsConnected() const { return mConnected; }
    bool HasGivenUp() const { return mGaveUp; }
    // Pauses between re-logins: 100 ms doubling up to 10 s.
    static int NextBackoffMs(int previousMs);
    // How long a server call at shut-down may wait for its answer.
    static constexpr int kStopCallSeconds = 5;

private:
    [[nodiscard]] bool ConnectToServer(int sessionId);
    void ServeClientLoop();
    // Waits up to `ms`; false when a stop ended the wait.
    [[nodiscard]] bool Pause(int ms);
    void CloseSocket();
    std::vector<LxServerClientListener*> Listeners() const;

    std::atomic<int> mClientKind{0};
    std::atomic<int> mLoginTimeout{0};
    std::atomic<bool> mServerReachable{true};
    std::atomic<bool> mGaveUp{false};
    std::atomic<bool> mConnected{false};
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mKilled{false};
    std::atomic<bool> mRefused{false}; // the server refused the credentials
    std::thread mThread;
    std::mutex mSocketMutex;       // guards mSocketFd against a close while it is shut down
    std::atomic<int> mSocketFd{-1}; // the push channel's socket while it is open
    std::mutex mPauseMutex;
    std::condition_variable mPauseCond;
    std::atomic<ITernLoginData*> mLoginData{nullptr};
    mutable std::mutex mMutex; // listeners and credentials
    std::vector<LxServerClientListener*> mListeners;
    std::wstring mUserName;
    std::wstring mPassword;
};

// `text` with the first "%TernHOST%" replaced by the configured server host.
std::wstring ExpandHostMacro(const std::wstring& text);
