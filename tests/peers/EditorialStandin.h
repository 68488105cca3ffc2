#pragma once
#include "DemoStore.h"
#include "PeerConnections.h"
#include "soapLxSSvrService.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ternpeers {

// One scripted answer of the editorial-server stand-in, queued by command ID.
struct StandinAnswer
{
    std::function<void(ovs__CResponseData &)> fill; // runs in the answer's context
    // Runs after fill, with a maker of DIME attachments for files placed inside records.
    std::function<void(ovs__CResponseData &, const std::function<xsd__anyType *(const std::string &)> &)>
        fillWithFiles;
    int errorCode = 0;                              // non-zero: "mError" = (code, text)
    std::wstring errorText;
    std::vector<std::pair<int, std::wstring>> info;
    std::vector<std::string> files; // sent back in "mData" as DIME attachments
    int faultVersion = 0;           // 1 or 2: answer with a SOAP fault of that version
    std::string faultString;
    std::string faultDetail;
};

// What arrived: the request, its header and the attachments saved to disk.
struct StandinRequest
{
    std::unique_ptr<ovs__CRequest> request; // unmanaged copy
    bool hadHeader = false;
    unsigned sessionId = 0;
    bool compressedResponse = false;
    unsigned userId = 0;
    std::map<std::string, std::string> httpHeaders; // lower-case names
    std::vector<std::string> savedFiles;
};

// What a client engine answered to an engine request.
struct StandinEngineAnswer
{
    bool hasData = false;
    int commandType = 0;
    int runStatus = 0;
    bool hasError = false;
    int errorCode = 0;
    std::wstring errorText;
};

// The editorial server's SOAP service on 127.0.0.1, scripted by the tests.
class EditorialStandin
{
  public:
    // Requests kept in memory for Requests(); older ones are dropped. Attachments are
    // saved to the record folder whatever this bound.
    static constexpr size_t kKeptRequests = 1024;

    explicit EditorialStandin(std::string recordFolder);
    ~EditorialStandin();
    // Receive and send time-out of each connection, in seconds, and the connections
    // served at once (PeerConnections); both before Start.
    void SetTimeout(int seconds) { mTimeout = seconds; }
    void SetMaxConnections(int limit) { mLimit = limit; }
    int Start(int port = 0); // returns the port, or -1
    void Stop();
    int Port() const { return mPort; }
    // Connections being served now (kept push and engine connections not counted).
    int OpenConnections();
    // Connections accepted since Start, push and engine connections included. A client
    // connection stays open between its requests (HTTP keep-alive) until the client
    // closes it or waits longer than the time-out for its next request.
    int AcceptedConnections() const { return mAccepted; }
    // Closes the connections being served now, as a server that drops the idle ones
    // (kept push and engine connections stay).
    void CloseConnections();
    // The next request that arrives on a connection that has served one before is not
    // read: the connection closes unanswered, as when a server drops an idle
    // connection just as the client sends on it.
    void HangUpNextRequest() { mHangUpNext = true; }

    void Queue(int commandId, StandinAnswer answer);
    // Demo mode: commands without a queued answer are answered from the store of
    // DIR (see DemoStore), which learns the stand-in's port (at Start when loaded before); false
    // when the store cannot be read. In any mode GET /formula is the formula-rendering
    // service of FormulaService.h.
    bool LoadDemo(const std::string &folder, std::string *error = nullptr);
    void StopDemo();
    // The demo store, or null outside demo mode.
    DemoStore *Demo();
    // Takes the requests that arrived since the last call (at most the last
    // kKeptRequests), oldest first.
    std::vector<StandinRequest> Requests();

    // The push channel: the connection on which a client called nslx:clientConnect
    // (in demo mode only with the session the store issued) stays open, and the
    // stand-in calls the client's service on it. The calls return the runtime's
    // error code (SOAP_OK when answered); a channel that is not open gives SOAP_EOF.
    // Scripted mode: answer clientConnect with a fault while set.
    void RefuseClientConnect(bool refuse) { mRefuseConnect = refuse; }
    int ClientConnects() const { return mConnects; }
    // Waits until `count` clientConnect calls were accepted; false after `timeoutMs`.
    bool WaitForClient(int count, int timeoutMs);
    int ClientSession() const { return mClientSession; }
    int PushTestConnection(int *value);
    int PushCheckin(int documentId);
    // Demo mode: publishes each document's prepared next version (DemoStore::
    // PublishNextVersions) and pushes messageCheckin for it on the push channel.
    struct Published
    {
        int documentId = 0, version = 0;
        int answered = 0; // push channels that answered the messageCheckin
    };
    std::vector<Published> PublishNextVersions();
    int PushKillUser(int userId);
    // Closes the kept connection, as a server that goes away.
    void DropClient();

    // Client engines: the connection on which a client registered as a client engine
    // (command 102 with 1 in its first parameter, answered without an error) stays
    // open, and the stand-in sends it engine requests (ide:EngineExecCommand).
    int ClientEngines() const { return mEngineConnects; }
    bool WaitForClientEngine(int count, int timeoutMs);
    // Sends one engine request with int parameters; SOAP_EOF when no engine is kept.
    int PushEngineCommand(int commandType, const std::vector<int> &params, StandinEngineAnswer *answer);
    // Closes the client engine's connection.
    void DropClientEngine();
    // The next registration's answer is held back until the first engine request is
    // sent, so that both reach the client engine together.
    void HoldNextEngineRegistration() { mHoldRegistration = true; }

    // Back to a freshly started stand-in's script, for the next test of a process
    // that shares one: drops the queued answers, the recorded requests, the demo
    // store, the kept connections and the refuse, hold and hang-up settings. The
    // counters (ClientConnects, ClientEngines, AcceptedConnections) keep counting.
    void ResetScript();

  private:
    class Service;
    void Loop();
    void Serve(Service &service, int fd);
    void KeepClient(int fd, int sessionId);
    void KeepEngine(int fd, bool held);
    template <class Proxy, class Call> int Push(int &fd, int timeout, Call call);
    void Drop(int &fd);

    std::string mFolder;
    std::unique_ptr<Service> mListener;
    std::unique_ptr<PeerConnections> mConnections;
    int mTimeout = PeerConnections::kTimeoutSeconds;
    int mLimit = PeerConnections::kMaxConnections;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    int mPort = -1;
    std::mutex mMutex;
    std::multimap<int, StandinAnswer> mAnswers;
    std::deque<StandinRequest> mRequests; // the last kKeptRequests
    std::shared_ptr<DemoStore> mDemo;
    std::mutex mPushMutex; // the kept connection and the calls on it
    std::condition_variable mPushCond;
    int mPushFd = -1;
    std::atomic<int> mConnects{0};
    std::atomic<bool> mRefuseConnect{false};
    std::atomic<int> mClientSession{0};
    int mEngineFd = -1; // under mPushMutex
    std::atomic<bool> mHoldRegistration{false};
    bool mEngineHeld = false; // under mPushMutex: mEngineFd is corked
    std::atomic<int> mEngineConnects{0};
    std::atomic<int> mAccepted{0};
    std::atomic<bool> mHangUpNext{false};
    std::mutex mFormulaMutex; // formulas.txt
    friend class Service;
};

} // namespace ternpeers
