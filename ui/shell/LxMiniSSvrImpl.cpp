#include "LxMiniSSvrImpl.h"

#include "LxLocalPeerUid.h"
#include "LxOrdenManager.h"
#include "MiniSoapThread.h"
#include "TernErrorCode.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernNulReferenceGuard.h"
#include "TernRepeatedError.h"
#include "TernServeLimits.h"
#include "TernSoapHttp.h"
#include "TernSignalStack.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using ternlog::Log;

// Refusals and accept failures may repeat in a tight loop: one log line per interval.
constexpr std::chrono::seconds kRepeatInterval{10};
// Pause after a failed accept, so that a lasting failure (out of descriptors) does not spin.
constexpr std::chrono::milliseconds kAcceptRetry{50};
// Stop: how often queued orders are failed again while connections finish, and how long
// an answer may take to go out before the connections are cut hard.
constexpr std::chrono::milliseconds kStopRound{10};
constexpr int kStopRoundsBeforeHardShutdown = 100;

// Closes a refused connection with a reset: neither side keeps it in the socket tables
// (no TIME_WAIT), and the peer learns at once.
void CloseAtOnce(int fd)
{
    const linger reset{1, 0};
    static_cast<void>(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset));
    ::close(fd);
}

} // namespace

LxMiniSSvrImpl::LxMiniSSvrImpl(int port, int backlog, uint64_t requestBudgetBytes)
    : mPort(port), mBacklog(backlog), mBudget(std::make_shared<TernServeBudget>(requestBudgetBytes)),
      mRefusals(kRepeatInterval), mBlockedRefusals(kRepeatInterval), mEvictions(kRepeatInterval)
{
    TernSoapSetIdentity(this);
    bind_flags = SO_REUSEADDR;
    soap_set_mode(this, SOAP_IO_KEEPALIVE);
}

LxMiniSSvrImpl::~LxMiniSSvrImpl() { Stop(); }

bool LxMiniSSvrImpl::Start()
{
    mListener = TernStartThread([this] { ListenLoop(); });
    if (!mStartSemaphore.TimedWait(kStartTimeoutMicroseconds)) {
        Stop();
        std::lock_guard<std::mutex> lock(mMutex);
        mErrorText.clear();
        return false;
    }
    return mStarted.load();
}

std::wstring LxMiniSSvrImpl::GetErrorText() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mErrorText;
}

void LxMiniSSvrImpl::ListenLoop()
{
    TernServeLimits::Settings limits;
    limits.budget = mBudget;
    if (!TernServeLimits::Install(this, limits))
        BOOST_LOG_SEV(Log(), ternlog::warning) << L"Local service: serving without time-outs";
    if (!TernNulReferenceGuard::Install(this))
        BOOST_LOG_SEV(Log(), ternlog::warning) << L"Local service: serving without the check of U+0000 references";
    // Loopback only: the service takes orders from this machine's desktop client.
    const SOAP_SOCKET bound = bind("127.0.0.1", mPort, mBacklog);
    if (!soap_valid_socket(bound)) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mErrorText = TernSoapFaultText(this);
        }
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Local service: " << GetErrorText();
        mStartSemaphore.Post();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStop) { // stopped while binding
            ::close(bound);
            master = SOAP_INVALID_SOCKET;
            mStartSemaphore.Post();
            return;
        }
        mMasterSocket = bound;
    }
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(bound, reinterpret_cast<sockaddr*>(&addr), &len) == 0) mBoundPort = ntohs(addr.sin_port);
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Local service on 127.0.0.1:" << mBoundPort.load();
    mStarted = true;
    mStartSemaphore.Post();

    TernRepeatedError acceptErrors(kRepeatInterval);
    while (!mStop) {
        const SOAP_SOCKET accepted = accept();
        if (!soap_valid_socket(accepted)) {
            if (mStop) break;
            acceptErrors.Report(error ? TernSoapFaultText(this) : std::wstring(L"Server Time Out"));
            std::this_thread::sleep_for(kAcceptRetry);
            continue;
        }
        socket = SOAP_INVALID_SOCKET; // the connection (or the refusal below) owns it
        ReapFinished();
        if (!PeerAllowed(accepted)) {
            CloseAtOnce(accepted);
            continue;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStop) {
            ::close(accepted);
            break;
        }
        if (!MakeRoom()) {
            mRefusals.Report(L"Refused local connection: " + std::to_wstring(TernServeLimits::kMaxConnections) +
                             L" connections are serving requests");
            CloseAtOnce(accepted);
            continue;
        }
        LxMiniSSvrService* newCopy = copy();
        if (!newCopy) {
            ::close(accepted);
            continue;
        }
        auto connection = std::make_unique<MiniSoapThread>(newCopy, accepted);
        try {
            connection->Start();
        } catch (const std::exception& e) {
            BOOST_LOG_SEV(Log(), ternlog::error)
                << L"Local service: no thread for a connection: " << Utf8ToWide(e.what());
            continue; // the connection's destructor closes the socket
        }
        mConnections.push_back(std::move(connection));
    }
    acceptErrors.Flush();
    mRefusals.Flush();
    mBlockedRefusals.Flush();
    mEvictions.Flush();
}

bool LxMiniSSvrImpl::MakeRoom()
{
    std::vector<struct soap*> open;
    std::vector<MiniSoapThread*> connections;
    for (auto& connection : mConnections)
        if (!connection->IsEvicted()) {
            open.push_back(connection->BytesWaiting() ? nullptr : connection->Context());
            connections.push_back(connection.get());
        }
    if (static_cast<int>(open.size()) < TernServeLimits::kMaxConnections)
        return true;
    // Connections being closed still hold their threads: as many again at most.
    if (static_cast<int>(mConnections.size()) >= 2 * TernServeLimits::kMaxConnections)
        return false;
    const int chosen = TernServeLimits::ChooseToClose(open);
    if (chosen < 0)
        return false;
    connections[static_cast<size_t>(chosen)]->Evict();
    mEvictions.Report(L"Closed a local connection without a request for a new one: " +
                    std::to_wstring(TernServeLimits::kMaxConnections) + L" connections are open");
    return true;
}

bool LxMiniSSvrImpl::PeerAllowed(int fd)
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || !LxLocalPeerUid::IsLoopback(peer)) {
        mRefusals.Report(L"Refused local connection from a non-loopback address");
        return false;
    }
    // A peer refused again and again is closed before its owner is looked up.
    if (mRefusedPeers.Blocked(peer)) {
        mBlockedRefusals.Report(L"Refused local connection from a peer refused repeatedly");
        return false;
    }
    const int uid = mPeerUid ? mPeerUid(fd) : LxLocalPeerUid::Lookup(fd);
    if (uid < 0 || static_cast<uid_t>(uid) != ::getuid()) {
        mRefusedPeers.Refused(peer);
        mRefusals.Report(L"Refused local connection from uid " + std::to_wstring(uid));
        return false;
    }
    return true;
}

void LxMiniSSvrImpl::Stop()
{
    mStop = true;
    if (!mListener.joinable()) return; // never started, or stopped already
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A blocking accept wakes on shutdown(); closing alone does not wake it.
        if (mMasterSocket >= 0) ::shutdown(mMasterSocket, SHUT_RDWR);
    }
    if (mListener.joinable()) mListener.join();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mMasterSocket >= 0) ::close(mMasterSocket);
        mMasterSocket = -1;
        master = SOAP_INVALID_SOCKET;
    }
    // Connections waiting for an order get "closing" as their answer; a request read
    // just now may queue its order after a round, so every round fails the queue again.
    for (int round = 0;; ++round) {
        LxOrdenManager::Instance().FailAll(kInternalError, L"TernDesk is closing");
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (auto& connection : mConnections)
                connection->Shutdown(round >= kStopRoundsBeforeHardShutdown);
        }
        ReapFinished();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mConnections.empty()) break;
        }
        std::this_thread::sleep_for(kStopRound);
    }
}

void LxMiniSSvrImpl::ReapFinished()
{
    std::list<std::unique_ptr<MiniSoapThread>> done;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto it = mConnections.begin(); it != mConnections.end();) {
            if ((*it)->IsFinished()) {
                done.push_back(std::move(*it));
                it = mConnections.erase(it);
            } else {
                ++it;
            }
        }
    }
    done.clear(); // joins
}

int LxMiniSSvrImpl::OpenConnections()
{
    ReapFinished();
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mConnections.size());
}
