// The engine over loopback: queueing, the idle task, the error answers and stopping.
#include "OvException.h"
#include "TernEngine.h"
#include "TernEngineIdleTask.h"
#include "soapLxEngineProxy.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
constexpr std::chrono::milliseconds kWait = 10s;

// A job that records its run, or throws what the test asks for.
class TestJob : public SoapCommand, public SoapCommandEng {
public:
    explicit TestJob(ovs__CRequest* request) : SoapCommand(request->mCommandType, request), SoapCommandEng(static_cast<SoapCommand&>(*this)) {}
    void Execute() override
    {
        int kind = GetParams() ? GetParams()->GetIntAt(0) : 0;
        if (kind == 1)
            BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"Page not found"));
        if (kind == 2) throw std::runtime_error("plain failure");
        if (kind == 3) throw 42;
        std::lock_guard<std::mutex> lock(gMutex);
        gOrder.push_back(GetParams() ? GetParams()->GetIntAt(1) : -1);
        if (!SoapCommand::GetResponse()->mData) SoapCommand::GetResponse()->mData = soap_new_ovs__array(SoapCommand::GetResponse()->soap);
        SoapCommand::GetResponse()->mData->Resize(2);
        SoapCommand::GetResponse()->mData->SetIntAt(0, 7);
    }
    static std::mutex gMutex;
    static std::vector<int> gOrder;
};
std::mutex TestJob::gMutex;
std::vector<int> TestJob::gOrder;

SoapCommandEng* TestFactory(ovs__CRequest* request)
{
    return request->mCommandType == 900 ? new TestJob(request) : nullptr;
}

struct Engine {
    explicit Engine(std::wstring serverHost = L"127.0.0.1", TernEngineJobFactory factory = TestFactory)
        : engine(TernEngineSettings{true, "127.0.0.1", 0, std::move(serverHost), TernEngineSettings::kEngineMaxConnections, {}}, queue, std::move(factory))
    {
        engine.Start();
        EXPECT_TRUE(terntest::WaitUntil([&] { return engine.BindDone(); }, kWait)) << "the engine never bound";
    }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(engine.ListeningPort()); }
    TernEngineCommangManager queue;
    TernEngine engine;
};

// One request on its own connection; returns the SOAP status and fills `out`.
struct Answer {
    int status = -1;
    int commandType = 0, runStatus = 0, errorCode = 0, infoCount = 0, firstInfoCode = -1;
    bool hasError = false;
    std::wstring errorText, firstInfo;
    int firstData = 0;
};

Answer Call(const std::string& endpoint, int commandType, std::vector<int> params = {})
{
    LxEngineProxy proxy(endpoint.c_str(), SOAP_C_UTFSTRING);
    proxy.recv_timeout = 30;
    ovs__CRequest request;
    request.mCommandType = commandType;
    if (!params.empty()) {
        request.mParams = new ovs__array(); // the request deletes it
        request.mParams->Resize(static_cast<int>(params.size()));
        for (size_t i = 0; i < params.size(); ++i) request.mParams->SetIntAt(i, params[i]);
    }
    ide__EngineExecCommandResponse response;
    Answer a;
    a.status = proxy.EngineExecCommand(&request, response);
    if (a.status == SOAP_OK && response.data) {
        ovs__CResponseData* d = response.data;
        a.commandType = d->mCommandType;
        a.runStatus = d->mRunStatus;
        a.hasError = d->mError != nullptr;
        if (d->mError) {
            a.errorCode = d->mError->GetIntAt(0);
            a.errorText = d->mError->GetStringAt(1);
        }
        if (d->mInfo) {
            a.infoCount = d->mInfo->__size / 2; // code, text, code, text...
            a.firstInfoCode = d->mInfo->GetIntAt(0);
            a.firstInfo = d->mInfo->GetStringAt(1);
        }
        if (d->mData) a.firstData = d->mData->GetIntAt(0);
    }
    proxy.destroy();
    return a;
}

// Runs queued jobs on this thread (as the main thread's idle task does) until `n`
// ran; fails when they do not come within the bound.
void RunJobs(TernEngineCommangManager& queue, int n)
{
    int ran = 0;
    EXPECT_TRUE(terntest::WaitUntil(
        [&] {
            if (TernRunQueuedJob(queue)) ++ran;
            return ran >= n;
        },
        kWait))
        << ran << " of " << n << " jobs ran";
}

// Takes the next queued job off the queue, or null when none comes within the bound.
SoapCommandEng* NextQueued(TernEngineCommangManager& queue)
{
    SoapCommandEng* queued = nullptr;
    (void)terntest::WaitUntil([&] { return (queued = queue.DequeueCommand()) != nullptr; }, kWait);
    return queued;
}

} // namespace

TEST(Engine, UnknownJobCodeIsAnsweredWithAnErrorPair)
{
    Engine e(L"127.0.0.1", CreateEngineCommand);
    ASSERT_GT(e.engine.ListeningPort(), 0);
    for (int code : {0, 1, 555}) { // codes that name no job
        Answer a = Call(e.Endpoint(), code);
        ASSERT_EQ(a.status, SOAP_OK) << code;
        EXPECT_EQ(a.commandType, code);
        EXPECT_TRUE(a.hasError);
        EXPECT_EQ(a.errorCode, 36);
        EXPECT_NE(a.runStatus, 3);
    }
    EXPECT_EQ(e.queue.DequeueCommand(), nullptr);
}

TEST(Engine, TwoConnectionsAreServedInQueueOrder)
{
    Engine e;
    TestJob::gOrder.clear();
    auto first = std::async(std::launch::async, [&] { return Call(e.Endpoint(), 900, {0, 1}); });
    // The second request is sent only once the first one waits in the queue.
    SoapCommandEng* queued = NextQueued(e.queue);
    ASSERT_TRUE(queued);
    ASSERT_TRUE(e.queue.EnqueueCommand(queued));
    auto second = std::async(std::launch::async, [&] { return Call(e.Endpoint(), 900, {0, 2}); });
    RunJobs(e.queue, 2);
    Answer a = first.get(), b = second.get();
    for (const Answer& x : {a, b}) {
        EXPECT_EQ(x.status, SOAP_OK);
        EXPECT_FALSE(x.hasError);
        EXPECT_EQ(x.runStatus, 3);
        EXPECT_EQ(x.commandType, 900);
        EXPECT_EQ(x.firstData, 7);
    }
    EXPECT_EQ(TestJob::gOrder, (std::vector<int>{1, 2}));
}

TEST(Engine, JobFailuresBecomeTheErrorAndInfoPairs)
{
    Engine e;
    struct Case {
        int kind, code;
        std::wstring text, infoStart;
        int infoCount;
    } cases[] = {
        {1, 36, L"Page not found", L"Source: ", 1},
        {2, 36, L"", L"plain failure", 1},
        {3, 36, L"", L"", 0},
    };
    for (const Case& c : cases) {
        auto pending = std::async(std::launch::async, [&] { return Call(e.Endpoint(), 900, {c.kind}); });
        RunJobs(e.queue, 1);
        Answer a = pending.get();
        ASSERT_EQ(a.status, SOAP_OK);
        EXPECT_TRUE(a.hasError);
        EXPECT_EQ(a.errorCode, c.code);
        EXPECT_EQ(a.errorText, c.text);
        EXPECT_EQ(a.infoCount, c.infoCount);
        EXPECT_EQ(a.firstInfo.rfind(c.infoStart, 0), 0u) << a.firstInfo;
        if (c.infoCount) {
            EXPECT_EQ(a.firstInfoCode, 0);
        }
        EXPECT_EQ(a.runStatus, 3);
    }
}

TEST(Engine, StopAnswersAPendingRequestAndReturns)
{
    auto e = std::make_unique<Engine>();
    auto pending = std::async(std::launch::async, [&] { return Call(e->Endpoint(), 900, {0, 5}); });
    SoapCommandEng* queued = NextQueued(e->queue);
    ASSERT_TRUE(queued);
    ASSERT_TRUE(e->queue.EnqueueCommand(queued));
    e->engine.Stop(); // never runs the job: answers it with an error
    Answer a = pending.get();
    EXPECT_EQ(a.status, SOAP_OK);
    EXPECT_TRUE(a.hasError);
    EXPECT_NE(a.runStatus, 3);
    e->engine.Stop(); // a second stop returns
    e.reset();
}

// A non-loopback address of this machine, or empty.
std::wstring OwnAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::wstring found;
    for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        found = std::wstring(text, text + std::strlen(text));
    }
    freeifaddrs(list);
    return found;
}

TEST(Engine, RequestsOnlyFromTheConfiguredServer)
{
    {
        Engine e(L"192.0.2.1"); // a documentation address: loopback peers are refused
        Answer a = Call(e.Endpoint(), 555);
        EXPECT_NE(a.status, SOAP_OK);
    }
    // A server configured by an address of this machine reaches the engine from loopback.
    const std::wstring own = OwnAddress();
    if (own.empty()) GTEST_SKIP() << "no non-loopback address";
    Engine e(own);
    Answer a = Call(e.Endpoint(), 555);
    EXPECT_EQ(a.status, SOAP_OK);
}

TEST(Engine, IdleTaskHonoursFlagsAndRunsOneJob)
{
    host::Session session;
    auto* task = new TernEngineIdleTask(nullptr);
    EXPECT_EQ(task->RunTask(0x2), host::IIdleTask::kOnFlagChange);
    EXPECT_EQ(task->RunTask(0), host::IIdleTask::kNextEventCycle); // empty queue
    EXPECT_EQ(task->TaskName(), "Engine idle task");
    delete task;
}

// ---------------------------------------------------------------- client engine

#include "CoreServer.h"

namespace {

struct ClientEngine {
    explicit ClientEngine(TernEngineJobFactory factory = TestFactory) : engine(TernEngineSettings{false, "", 0, L"", TernEngineSettings::kEngineMaxConnections, {}}, queue, std::move(factory))
    {
        engine.Start();
    }
    TernEngineCommangManager queue;
    TernEngine engine;
};

// Sends one engine request on the client engine's connection while this thread runs
// the job, as the main thread's idle task does.
ternpeers::StandinEngineAnswer Push(ClientEngine& e, int commandType, std::vector<int> params, bool runJob)
{
    ternpeers::StandinEngineAnswer answer;
    auto pending = std::async(std::launch::async, [&] {
        return terntest::CoreServer().PushEngineCommand(commandType, params, &answer);
    });
    if (runJob) RunJobs(e.queue, 1);
    EXPECT_EQ(pending.get(), SOAP_OK);
    return answer;
}

} // namespace

// A login registers the client engine on a connection of its own; the server's
// engine requests come back on it and are answered in order; stopping unregisters.
TEST(ClientEngine, RegistersAndServesRequestsOnItsOwnConnection)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    server.Requests();
    const int before = server.ClientEngines();
    ClientEngine e;
    EXPECT_FALSE(e.engine.HasOwnConnection());
    e.engine.LoggedIn();
    ASSERT_TRUE(server.WaitForClientEngine(before + 1, 10000));
    EXPECT_TRUE(e.engine.IsConnected());
    EXPECT_TRUE(e.engine.HasOwnConnection());

    TestJob::gOrder.clear();
    for (int n : {1, 2}) {
        auto a = Push(e, 900, {0, n}, true);
        EXPECT_TRUE(a.hasData);
        EXPECT_FALSE(a.hasError);
        EXPECT_EQ(a.commandType, 900);
        EXPECT_EQ(a.runStatus, 3);
    }
    EXPECT_EQ(TestJob::gOrder, (std::vector<int>{1, 2}));
    auto unknown = Push(e, 555, {}, false);
    EXPECT_TRUE(unknown.hasError);
    EXPECT_EQ(unknown.errorCode, 36);

    e.engine.Stop();
    EXPECT_FALSE(e.engine.HasOwnConnection());
    EXPECT_NE(server.PushEngineCommand(555, {}, nullptr), SOAP_OK); // the engine closed its connection

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const ovs__CRequest& reg = *requests[0].request;
    EXPECT_EQ(reg.mCommandType, 102);
    EXPECT_FALSE(reg.mSessionNeeded);
    ASSERT_TRUE(reg.mParams);
    EXPECT_EQ(reg.mParams->__size, 5);
    EXPECT_EQ(reg.mParams->GetIntAt(0), 1);
    EXPECT_TRUE(requests[0].hadHeader);
    EXPECT_TRUE(requests[0].compressedResponse);
    const ovs__CRequest& unreg = *requests[1].request;
    EXPECT_EQ(unreg.mCommandType, 103);
}

// The server may send its first request right behind the registration's answer:
// bytes read together with the answer still reach the engine service.
TEST(ClientEngine, ServesARequestThatCameWithTheRegistrationAnswer)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    const int before = server.ClientEngines();
    ClientEngine e;
    server.HoldNextEngineRegistration();
    auto login = std::async(std::launch::async, [&] { e.engine.LoggedIn(); });
    ASSERT_TRUE(server.WaitForClientEngine(before + 1, 10000));
    auto a = Push(e, 900, {0, 8}, true);
    login.get();
    EXPECT_EQ(a.runStatus, 3);
    EXPECT_FALSE(a.hasError);
    e.engine.Stop();
}

// A refused registration leaves nothing to serve; a server that drops the engine's
// connection leaves it waiting; each later login registers again.
TEST(ClientEngine, RegistersAgainAfterARefusalOrADroppedConnection)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    const int before = server.ClientEngines();
    ClientEngine e;
    ternpeers::StandinAnswer refused;
    refused.errorCode = 5;
    refused.errorText = L"No engines";
    server.Queue(102, refused);
    e.engine.LoggedIn();
    EXPECT_TRUE(e.engine.IsConnected()); // whatever the registration answered
    EXPECT_FALSE(e.engine.HasOwnConnection());
    EXPECT_EQ(server.ClientEngines(), before);

    e.engine.LoggedIn();
    ASSERT_TRUE(server.WaitForClientEngine(before + 1, 10000));
    server.DropClientEngine();
    EXPECT_TRUE(terntest::WaitUntil([&] { return !e.engine.HasOwnConnection(); }, kWait));

    e.engine.ServeError();
    e.engine.LoggedIn();
    ASSERT_TRUE(server.WaitForClientEngine(before + 2, 10000));
    auto a = Push(e, 900, {0, 3}, true);
    EXPECT_EQ(a.runStatus, 3);
    e.engine.Stop();
}

// Stopping with a request waiting for its job answers it with an error and returns.
TEST(ClientEngine, StopAnswersAPendingRequest)
{
    ternpeers::EditorialStandin& server = terntest::CoreServer();
    const int before = server.ClientEngines();
    ClientEngine e;
    e.engine.LoggedIn();
    ASSERT_TRUE(server.WaitForClientEngine(before + 1, 10000));
    ternpeers::StandinEngineAnswer answer;
    auto pending = std::async(std::launch::async, [&] { return server.PushEngineCommand(900, {0, 4}, &answer); });
    SoapCommandEng* queued = NextQueued(e.queue);
    ASSERT_TRUE(queued);
    ASSERT_TRUE(e.queue.EnqueueCommand(queued));
    e.engine.Stop();
    EXPECT_EQ(pending.get(), SOAP_OK);
    EXPECT_TRUE(answer.hasError);
    EXPECT_NE(answer.runStatus, 3);
    EXPECT_FALSE(e.engine.HasOwnConnection());
}
