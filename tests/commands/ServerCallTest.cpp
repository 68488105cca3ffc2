#include "CommandsTestEnv.h"
#include "Loopback.h"
#include "OvFile.h"
#include "ScriptedDialogBackend.h"
#include "SoapData.h"
#include "TernErrorDialogPresenter.h"
#include "TernLocalName.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TernSoapHttp.h"
#include "soapLxSSvrService.h"
#include "ReadAll.h"
#include "TempFolder.h"
#include "TernDimeCallbacks.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <arpa/inet.h>
#include <boost/filesystem.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <fstream>
#include <latch>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>

namespace fs = boost::filesystem;
using namespace commandstest;

namespace {

class CallCommand : public SoapCommand {
public:
    CallCommand(int id, int slots) : SoapCommand(id) { InitParams(slots); }
};

// Gives the same bytes for the same size, so a test can compare a received file with a second
// call. The factor 131 alone would repeat every 256 bytes; adding i >> 9 changes the sequence from
// one 512-byte block to the next, so a lost or swapped block shows up. Byte 1 is 131, byte 512 is
// (67072 + 1) & 0xFF = 1, and the whole pattern repeats only after 131072 bytes.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
    return bytes;
}

using terntest::ReadAll;

// Logs in as session 4001, user 17.
void LogIn()
{
    GetEnv();
    // Opened each time, because the test for requests before login closes the login data and the
    // tests must not depend on their order.
    TernLoginData::Instance().Open();
    Login()->SetSessionId(4001);
    Login()->SetUserId(17);
}

// A server that answers every ExecCommand with attachments shaped by the test:
// a wrong declared size, no options, or a stream that stops half way.
class DimeTestServer : public LxSSvrService {
public:
    struct Attachment {
        std::wstring name;
        size_t size = 0;
        long declared = -1; // -1: the real size
        bool noOptions = false;
        // Number of bytes after which the stream ends early. The default is the largest size_t, so
        // the minimum taken in fdimeread is then the real size and nothing is cut.
        size_t breakAt = static_cast<size_t>(-1);
    };
    // Written by the test and read by the server thread without a lock, so change it only while no
    // request is under way.
    std::vector<Attachment> attachments;

    DimeTestServer() : LxSSvrService(SOAP_IO_CHUNK, SOAP_IO_CHUNK)
    {
        TernSoapSetIdentity(this);
        // The handle passed through the three hooks is the Payload itself: open hands it on
        // unchanged, read advances its position and close deletes it.
        fdimereadopen = [](struct soap*, void* h, const char*, const char*, const char*) { return h; };
        fdimeread = [](struct soap*, void* h, char* buf, size_t len) -> size_t {
            auto* p = static_cast<Payload*>(h);
            // The stream ends at the real size or at breakAt, whichever comes first. With 1048576
            // bytes and breakAt 300000, reads deliver 300000 bytes in all and then return 0,
            // although __size announced the full amount.
            const size_t end = std::min(p->bytes.size(), p->breakAt);
            const size_t n = p->pos < end ? std::min(len, end - p->pos) : 0;
            std::memcpy(buf, p->bytes.data() + p->pos, n);
            p->pos += n;
            return n;
        };
        // Frees the Payload that ExecCommand made with new; it is not among the objects that
        // destroy() releases.
        fdimereadclose = [](struct soap*, void* h) { delete static_cast<Payload*>(h); };
        // A negative gSOAP time-out counts in microseconds, so accept() gives up after 0.2 s. This
        // lets the server loop look at mStop; otherwise the join in the destructor could wait
        // forever.
        accept_timeout = -200000;
        bind_flags = SO_REUSEADDR;
        // Clients in these tests drop connections in the middle of a transfer. With this flag a
        // send to a closed socket returns an error instead of raising SIGPIPE, which would end the
        // test process.
        socket_flags = MSG_NOSIGNAL;
    }
    ~DimeTestServer() override
    {
        // The flag must be set before the join, and the join must finish before the members go,
        // since the thread uses this object. The thread is not joinable if Start was not called or
        // could not bind.
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    // Returns the endpoint to call, or an empty string if the bind fails. The socket is already
    // listening when the thread starts, so a client may connect at once and waits in the backlog
    // until it is accepted.
    std::string Start()
    {
        if (!soap_valid_socket(bind("127.0.0.1", 0, 8)))
            return {};
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        // Port 0 let the system choose a free port; this reads back which one it was, in network
        // byte order, hence the ntohs below.
        getsockname(master, reinterpret_cast<sockaddr*>(&addr), &len);
        mThread = std::thread([this] {
            while (!mStop) {
                // An accept that timed out also lands here and goes round again to check mStop.
                if (!soap_valid_socket(accept()))
                    continue;
                serve();
                // Releases the response objects allocated for this request, so they do not pile up
                // from one request to the next.
                destroy();
            }
        });
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    }

    // Runs on the server thread inside serve() and ignores the request: the answer depends only on
    // the attachments list. The response objects belong to the soap context, the payloads to the
    // DIME hooks.
    int ExecCommand(ovs__CRequest*, struct nslx__ExecCommandResponse& r) override
    {
        auto* data = soap_new_ovs__CResponseData(this, -1);
        data->mData = soap_new_ovs__array(this, -1);
        for (const Attachment& a : attachments) {
            auto* file = soap_new_ovs__attachedDataFile(this, -1);
            file->SetDataType("File");
            file->SetDataHandle(new Payload{Pattern(a.size), 0, a.breakAt});
            file->SetName(a.name);
            // The declared size and the real one travel separately. In the "larger than declared"
            // case this says 1000 while __size and the payload hold 200000 bytes.
            file->SetDataSize(static_cast<int>(a.declared >= 0 ? a.declared : static_cast<long>(a.size)));
            file->file->__size = static_cast<int>(a.size);
            if (a.noOptions)
                file->file->options = nullptr;
            data->mData->Append(file);
        }
        r.data = data;
        return SOAP_OK;
    }

private:
    // The state of one attachment while it is being sent; pos is the next byte to send.
    struct Payload {
        std::string bytes;
        size_t pos;
        size_t breakAt;
    };
    std::thread mThread;
    // Atomic because the destructor sets it on one thread while the server loop reads it on
    // another.
    std::atomic<bool> mStop{false};
};

// Runs one command on the call's proxy against another server.
bool ExecuteAt(TernServerCall& call, const std::string& endpoint, SoapCommand& command, SoapUserContext* context,
               TernSoapFault* fault)
{
    // The proxy only borrows the endpoint pointer. The configured one must be put back before
    // returning, since the proxy is used again by later calls and the test's string may be gone by
    // then.
    const char* configured = call.GetProxy()->soap_endpoint;
    call.GetProxy()->soap_endpoint = endpoint.c_str();
    const bool ok = call.Execute(command, context, ShowErrors::No);
    // The fault is kept on the proxy, not in the command, so it is read while the call still holds
    // that proxy.
    if (fault)
        *fault = TernGetSoapFault(call.GetProxy());
    call.GetProxy()->soap_endpoint = configured;
    return ok;
}

} // namespace

TEST(ServerCall, StampsTheSessionAndReadsTheScriptedAnswer)
{
    LogIn();
    Env& env = GetEnv();
    // Drains the requests recorded by earlier tests, so that exactly one is expected below.
    env.standin->Requests();
    ternpeers::StandinAnswer answer;
    answer.errorCode = 5;
    answer.errorText = L"Could not lock";
    answer.info = {{3, L"first"}, {4, L"second"}};
    // Runs on the server's side when the answer is built. Objects are allocated from d.soap so
    // that they live as long as the response.
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        d.mData->SetIntAt(0, 99);
        d.mUpdateGroup = soap_new_ovs__array(d.soap, -1);
        d.mUpdateGroup->Resize(3);
        // All three slots become arrays, but only slot 1 receives a page, so the checks below also
        // show that positions survive the transfer.
        for (int i = 0; i < 3; ++i)
            d.mUpdateGroup->GetOrCreateArrayAt(i);
        d.mUpdateGroup->GetArrayAt(1)->Append(SOPage(d.soap).GetArray());
    };
    env.standin->Queue(48, answer);

    TernServerCall call;
    CallCommand command(48, 3);
    command.GetParams()->SetIntAt(0, 7);
    // The server must still see user 17: the call stamps the logged-in user over whatever the
    // command carries.
    command.SetUserId(555);
    // Error code 5 makes Execute return false, yet the answer was read in full, so its data, info
    // lines and update group can still be examined.
    EXPECT_FALSE(call.Execute(command, nullptr, ShowErrors::No));
    EXPECT_EQ(command.GetErrorCode(), 5);
    EXPECT_EQ(command.GetErrorText(), L"Could not lock");
    ASSERT_EQ(command.GetInfoCount(), 2);
    EXPECT_EQ(command.GetInfoCode(1), 4);
    EXPECT_EQ(command.GetInfoText(1), L"second");
    EXPECT_EQ(command.GetData()->GetIntAt(0), 99);
    ASSERT_NE(command.GetUpdateGroup(), nullptr);
    ASSERT_NE(command.GetUpdateGroup()->GetArrayAt(1), nullptr);
    SOPage added(command.GetUpdateGroup()->GetArrayAt(1)->GetArrayAt(0));
    EXPECT_EQ(added.GetObjectType(), kObjPage);

    auto requests = env.standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& got = requests[0];
    EXPECT_TRUE(got.hadHeader);
    EXPECT_EQ(got.sessionId, 4001u);
    EXPECT_EQ(got.userId, 17u);
    EXPECT_TRUE(got.compressedResponse);
    EXPECT_EQ(got.httpHeaders.at("transfer-encoding"), "chunked");
    EXPECT_EQ(got.httpHeaders.at("content-encoding"), "deflate");
    // The session and user travel twice, in the SOAP header checked above and in the request body
    // checked here.
    EXPECT_EQ(got.request->mIdSesion, 4001);
    EXPECT_EQ(got.request->mIdUsuario, 17);
    EXPECT_EQ(got.request->mClientVersion->__item, L"5.10.77");
    EXPECT_EQ(got.request->mParams->GetIntAt(0), 7);
    // Slots that were never set arrive as empty entries, not as null pointers.
    EXPECT_TRUE(got.request->mParams->GetAt(1)->IsEmpty());
}

TEST(ServerCall, BeforeLoginRequestsCarryZeros)
{
    Env& env = GetEnv();
    // Drops the ids that an earlier test may have logged in with.
    TernLoginData::Instance().Close();
    env.standin->Requests();
    TernServerCall call;
    CallCommand command(33, 0);
    EXPECT_TRUE(call.Execute(command, nullptr, ShowErrors::No));
    auto requests = env.standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].sessionId, 0u);
    EXPECT_EQ(requests[0].userId, 0u);
    EXPECT_EQ(requests[0].request->mIdSesion, 0);
}

TEST(ServerCall, FaultsAndCommandErrorsReachTheErrorManager)
{
    LogIn();
    Env& env = GetEnv();
    ternpeers::StandinAnswer fault;
    fault.faultVersion = 2;
    fault.faultString = "Session expired";
    fault.faultDetail = "id 4001";
    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 9;
    refusal.errorText = L"No such document";
    refusal.info = {{1, L"see log"}};

    {
        // Declared first so that it is destroyed last: JUCE must stay initialised while the
        // backend handles dialogs.
        juce::ScopedJuceInitialiser_GUI juce;
        terntest::ScriptedDialogBackend backend;
        std::vector<juce::String> labels;
        // The text is copied while the dialog exists. One entry is added per dialog, so labels
        // keep the order of the failed commands.
        backend.OnDialog = [&](OvJuceDialogComponent& content) {
            if (auto* label = terntest::FindChild<juce::Label>(content, "ErrorLabel"))
                labels.push_back(label->getText());
        };
        TernErrorDialogPresenter::Install();
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
        env.standin->Queue(30, fault);
        env.standin->Queue(31, refusal);
        TernServerCall call;
        CallCommand first(30, 0), second(31, 0), silent(30, 0);
        EXPECT_FALSE(call.Execute(first, nullptr, ShowErrors::Yes));
        EXPECT_FALSE(call.Execute(second, nullptr, ShowErrors::Yes));
        // A text of its own lets the log search at the end tell this fault from the one that was
        // shown. The old text is put back afterwards because the same answer is queued again for
        // log mode.
        fault.faultString = "Silent fault";
        env.standin->Queue(30, fault);
        EXPECT_FALSE(call.Execute(silent, nullptr, ShowErrors::No)); // logged, not shown
        fault.faultString = "Session expired";
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_TRUE(labels[0].contains("Session expired")) << labels[0];
        EXPECT_TRUE(labels[0].contains("id 4001")) << labels[0];
        EXPECT_TRUE(labels[1].contains("No such document")) << labels[1];
        // Three commands failed but only two asked for errors to be shown.
        EXPECT_EQ(backend.calls.size(), 2u);
    }

    // The model plug-in logs instead.
    TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    env.standin->Queue(30, fault);
    env.standin->Queue(31, refusal);
    {
        TernServerCall call;
        CallCommand first(30, 0), second(31, 0);
        EXPECT_FALSE(call.Execute(first, nullptr, ShowErrors::Yes));
        EXPECT_FALSE(call.Execute(second, nullptr, ShowErrors::Yes));
    }
    // The mode is global, so it is set back for the tests that follow.
    TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
    std::string logs;
    for (const auto& e : fs::directory_iterator(env.home->Path() / "TernLogs"))
        logs += ReadAll(e.path());
    EXPECT_NE(logs.find("Session expired"), std::string::npos);
    EXPECT_NE(logs.find("No such document"), std::string::npos);
    EXPECT_NE(logs.find("Silent fault"), std::string::npos);
}

TEST(ServerCall, UnreachableServerIsATransportFault)
{
    LogIn();
    CallCommand command(33, 0);
    TernSoapFault fault;
    TernServerCall call;
    EXPECT_FALSE(ExecuteAt(call, "http://127.0.0.1:" + std::to_string(terntest::ClosedLoopbackPort()), command,
                           nullptr, &fault));
    EXPECT_NE(fault.error, 0);
    // When the server is not reached the command itself shows no error: there is no response, and
    // HasError() stays false. Callers have to look at the return value and the proxy's fault.
    EXPECT_EQ(command.GetResponse(), nullptr);
    EXPECT_FALSE(command.HasError());
}

TEST(ServerCallAttachments, ReceivedIntoTheCallFolder)
{
    LogIn();
    Env& env = GetEnv();
    terntest::TempFolder source, target;
    const std::string bytes = Pattern(1048576);
    std::ofstream((source.path / "x.bin").string(), std::ios::binary) << bytes;
    ternpeers::StandinAnswer answer;
    answer.files = {(source.path / "x.bin").string()};
    env.standin->Queue(83, answer);

    TernServerCall call;
    CallCommand command(83, 0);
    // The context works both ways: it tells the call where to save, and afterwards reports the
    // name, type, size and bytes transferred.
    SoapUserContext context;
    context.SetFolder(target.Wide());
    ASSERT_TRUE(call.Execute(command, &context, ShowErrors::No));
    EXPECT_EQ(context.GetAttachmentName(), L"x.bin");
    EXPECT_EQ(context.GetAttachmentType(), L"File");
    EXPECT_EQ(context.GetAttachmentSize(), 1048576);
    EXPECT_EQ(context.GetTransferred(), 1048576);
    EXPECT_EQ(ReadAll(target.path / "x.bin"), bytes);
    EXPECT_EQ(command.GetData()->GetAttachedFileNameAt(0), L"x.bin");
}

TEST(ServerCallAttachments, FailuresLeaveNoFile)
{
    LogIn();
    Env& env = GetEnv();
    terntest::TempFolder outside;
    {
        // No SoapUserContext for a response that carries a file.
        terntest::TempFolder source;
        std::ofstream((source.path / "y.bin").string(), std::ios::binary) << Pattern(1000);
        ternpeers::StandinAnswer answer;
        answer.files = {(source.path / "y.bin").string()};
        env.standin->Queue(83, answer);
        TernServerCall call;
        CallCommand command(83, 0);
        // The command fails even though the server answered, because without a context there is no
        // folder to save into.
        EXPECT_FALSE(call.Execute(command, nullptr, ShowErrors::No));
        const TernSoapFault fault = TernGetSoapFault(call.GetProxy());
        EXPECT_EQ(fault.reason.value_or(""), "Cannot save to file, because no valid context");
    }

    DimeTestServer server;
    const std::string endpoint = server.Start();
    ASSERT_FALSE(endpoint.empty());
    using A = DimeTestServer::Attachment;
    // Initialisers follow the field order name, size, declared, noOptions, breakAt. The "parent
    // folder" and "absolute" names point at the outside folder, which is why it is checked along
    // with the target. A null reason means that some fault is required but its text is not
    // compared.
    const struct {
        const char* what;
        A attachment;
        const char* reason; // expected fault string, or null
    } cases[] = {
        {"no options", A{L"n.bin", 1000, -1, true}, "Cannot save to file, because no file name was present in attachment"},
        {"broken transfer", A{L"b.bin", 1 << 20, -1, false, 300000}, nullptr},
        {"larger than declared", A{L"l.bin", 200000, 1000}, nullptr},
        {"parent folder", A{L"../" + outside.path.filename().wstring() + L"/p.bin", 1000}, nullptr},
        {"dot dot", A{L"..", 1000}, nullptr},
        {"absolute", A{(outside.path / "a.bin").wstring(), 1000}, nullptr},
        {"backslash", A{L"..\\w.bin", 1000}, nullptr},
        {"drive", A{L"C:w.bin", 1000}, nullptr},
        {"control character", A{L"c\x01.bin", 1000}, nullptr},
        {"too long", A{std::wstring(300, L'n'), 1000}, nullptr},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so an entry found in it can only come from that case.
        terntest::TempFolder target;
        server.attachments = {c.attachment};
        TernServerCall call;
        CallCommand command(83, 0);
        SoapUserContext context;
        context.SetFolder(target.Wide());
        TernSoapFault fault;
        EXPECT_FALSE(ExecuteAt(call, endpoint, command, &context, &fault)) << c.what;
        EXPECT_NE(fault.error, 0) << c.what;
        if (c.reason) {
            EXPECT_EQ(fault.reason.value_or(""), c.reason) << c.what;
        }
        // Applies to the broken transfer only. It shows that the empty folder results from
        // removing a partly written file, not from refusing the attachment before it was begun.
        if (c.attachment.breakAt != static_cast<size_t>(-1)) {
            EXPECT_GT(context.GetTransferred(), 0) << "the file was begun before the break";
        }
        EXPECT_TRUE(target.Entries().empty()) << c.what;
        EXPECT_TRUE(outside.Entries().empty()) << c.what;
    }

    // One attachment from the same server into a folder of its own.
    const auto receive = [&](const A& attachment, const terntest::TempFolder& target) {
        server.attachments = {attachment};
        TernServerCall call;
        CallCommand command(83, 0);
        SoapUserContext context;
        context.SetFolder(target.Wide());
        return ExecuteAt(call, endpoint, command, &context, nullptr);
    };

    // Over the bound of received files: refused, no file left.
    TernServerAccess::SetMaxAttachmentBytes(5000);
    {
        terntest::TempFolder target;
        EXPECT_FALSE(receive(A{L"d.bin", 6000}, target));
        EXPECT_TRUE(target.Entries().empty());
    }
    TernServerAccess::SetMaxAttachmentBytes(TernServerAccess::kDefaultMaxAttachmentBytes);

    // The same server delivers a sound attachment.
    terntest::TempFolder target;
    // Shows that the refusals above came from the attachments and not from the server or the way
    // it is called.
    EXPECT_TRUE(receive(A{L"ok.bin", 70000}, target));
    EXPECT_EQ(ReadAll(target.path / "ok.bin"), Pattern(70000));
}

TEST(ServerCallAttachments, UploadThatCannotBeOpened)
{
    LogIn();
    terntest::TempFolder folder;
    const std::wstring missing = (folder.path / "gone.bin").wstring();
    TernServerCall call;
    CallCommand command(277, 1);
    auto* file = new ovs__attachedDataFile();
    file->SetDataType("BinariesFile");
    // Making the OvFile for a path that does not exist raises nothing here; the failure appears
    // when the call sends the file, as a "Read error" fault whose detail names the path.
    file->SetDataHandle(new OvFile(missing, std::ios_base::in | std::ios_base::binary, false));
    file->SetName(L"gone.bin");
    file->SetDataSize(10);
    command.GetParams()->At(0) = file;
    EXPECT_FALSE(call.Execute(command, nullptr, ShowErrors::No));
    const TernSoapFault fault = TernGetSoapFault(call.GetProxy());
    EXPECT_EQ(fault.reason.value_or(""), "Read error");
    EXPECT_NE(fault.detail.value_or("").find("Can not open " + fs::path(missing).string()), std::string::npos)
        << fault.detail.value_or("");
}

TEST(ServerCallPool, NestedCallsUseTwoProxies)
{
    LogIn();
    TernServerAccess::LxSSvrProxyConnect* primary = nullptr;
    {
        TernServerCall first;
        primary = first.GetProxy();
        {
            // The first call still holds its proxy, so this one has to get another.
            TernServerCall second;
            EXPECT_NE(second.GetProxy(), primary);
            CallCommand inner(33, 0);
            EXPECT_TRUE(second.Execute(inner, nullptr, ShowErrors::No));
        }
        CallCommand outer(33, 0);
        EXPECT_TRUE(first.Execute(outer, nullptr, ShowErrors::No));
    }
    // Both proxies are back by now. Getting the first one again shows that proxies are reused, and
    // that it still has its configured endpoint.
    TernServerCall again;
    EXPECT_EQ(again.GetProxy(), primary);
    EXPECT_STREQ(primary->GetEndpoint(), ("http://127.0.0.1:" + std::to_string(GetEnv().port)).c_str());
}

TEST(ServerCallPool, EightThreadsAtOnce)
{
    LogIn();
    Env& env = GetEnv();
    constexpr int kThreads = 8;
    env.standin->Requests();
    for (int i = 0; i < kThreads; ++i) {
        ternpeers::StandinAnswer answer;
        // Captures i by value because the function runs later, on the server's side. Each id has
        // its own number: the thread that sends 203 must read 1003, so an answer delivered to the
        // wrong thread would be noticed.
        answer.fill = [i](ovs__CResponseData& d) {
            d.mData = soap_new_ovs__array(d.soap, -1);
            d.mData->Resize(1);
            d.mData->SetIntAt(0, 1000 + i);
        };
        env.standin->Queue(200 + i, answer);
    }
    // Without this meeting point a quick thread could finish and give back its proxy before
    // another asks for one, and the check for eight different proxies would fail by chance.
    std::latch together(kThreads);
    // Each thread writes only its own element, and the vectors are not resized while the threads
    // run, so no lock is needed. A result of -1 means that the call failed.
    std::vector<int> results(kThreads, -1);
    std::vector<TernServerAccess::LxSSvrProxyConnect*> proxies(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            TernServerCall call;
            proxies[i] = call.GetProxy();
            together.arrive_and_wait(); // all eight calls hold a proxy now
            CallCommand command(200 + i, 1);
            command.GetParams()->SetIntAt(0, i);
            if (call.Execute(command, nullptr, ShowErrors::No))
                results[i] = command.GetData()->GetIntAt(0);
        });
    }
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(results[i], 1000 + i) << i;
    // std::unique only finds equal neighbours, so the pointers are sorted first.
    std::sort(proxies.begin(), proxies.end());
    EXPECT_EQ(std::unique(proxies.begin(), proxies.end()), proxies.end());
    EXPECT_EQ(env.standin->Requests().size(), static_cast<size_t>(kThreads));
}

// The calls of one server call share one connection; when the server drops it while it
// lies idle, the next command still reaches the server exactly once: on a new
// connection, seen closed before the send or, when the server hangs up just as the
// request arrives, sent again.
TEST(ServerCallKeepAlive, CommandsShareTheConnectionAndSurviveItsClosing)
{
    LogIn();
    Env& env = GetEnv();
    struct Case {
        const char* name;
        std::function<void()> between; // what the server does between the two commands
        int newConnections;            // opened for the second command
    };
    const Case cases[] = {
        {"kept", [] {}, 0},
        {"closed while idle", [&] { env.standin->CloseConnections(); }, 1},
        {"hung up on the request", [&] { env.standin->HangUpNextRequest(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TernServerCall call;
        CallCommand first(33, 0);
        ASSERT_TRUE(call.Execute(first, nullptr, ShowErrors::No));
        env.standin->Requests();
        // The counter keeps growing, so only the difference after the second command is compared.
        const int accepted = env.standin->AcceptedConnections();
        c.between();
        // The server's worker sees the closed connection and ends it.
        for (int i = 0; i < 500 && std::string(c.name) == "closed while idle" && env.standin->OpenConnections() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CallCommand second(34, 0);
        EXPECT_TRUE(call.Execute(second, nullptr, ShowErrors::No));
        EXPECT_EQ(env.standin->AcceptedConnections() - accepted, c.newConnections);
        const auto requests = env.standin->Requests();
        // A request the server hangs up on is not recorded, so even the case that sends twice
        // counts one request.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].request->mCommandType, 34);
    }
}

// What may not be sent again fails instead: an upload whose connection the server
// drops as it arrives (its file is read once), and a command whose answer does not come
// within the call's time-out (the server may be working on it). The next command works.
TEST(ServerCallKeepAlive, NoSecondSendOfAnUploadOrOfACommandThatTimedOut)
{
    LogIn();
    Env& env = GetEnv();
    terntest::TempFolder folder;
    const fs::path upload = folder.path / "page.pdf";
    std::ofstream(upload.string(), std::ios::binary) << Pattern(4096);

    TernServerCall call;
    // Opens the connection that the upload then uses; a dropped kept connection is the situation
    // in which an ordinary command would be sent again.
    CallCommand warm(33, 0);
    ASSERT_TRUE(call.Execute(warm, nullptr, ShowErrors::No));
    env.standin->Requests();

    env.standin->HangUpNextRequest();
    CallCommand up(277, 1);
    up.GetParams()->SetAttachedFileAt(0, new OvFile(upload.wstring(), std::ios_base::in | std::ios_base::binary, false),
                                      "File", L"page.pdf");
    EXPECT_FALSE(call.Execute(up, nullptr, ShowErrors::No));
    // Only one request is hung up on, so a second send would have been answered and recorded here.
    EXPECT_TRUE(env.standin->Requests().empty());

    ternpeers::StandinAnswer slow;
    // Holds the answer back for 2.5 s, longer than the time-out of 1 set below.
    slow.fill = [](ovs__CResponseData&) { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); };
    env.standin->Queue(35, slow);
    CallCommand late(35, 0);
    ASSERT_TRUE(call.Execute(warm, nullptr, ShowErrors::No))
        << TernSoapFaultText(call.GetProxy()); // a kept connection again
    env.standin->Requests();
    call.SetTimeout(1);
    EXPECT_FALSE(call.Execute(late, nullptr, ShowErrors::No));
    // Takes the short limit off again, so that it does not apply to the next command.
    call.SetTimeout(0);
    EXPECT_EQ(env.standin->Requests().size(), 1u) << "sent once";

    CallCommand after(34, 0);
    EXPECT_TRUE(call.Execute(after, nullptr, ShowErrors::No));
}

TEST(LocalName, OnlyBareNamesInsideTheFolder)
{
    terntest::TempFolder folder;
    // Dots matter only when they make up the whole name, so "a..b" passes. Backslashes and "C:"
    // are refused although POSIX allows them in names. The length limit counts bytes: 255 times
    // "a" passes, while 128 times "é" is 256 bytes in UTF-8 and fails.
    const struct {
        std::wstring name;
        bool ok;
    } cases[] = {
        {L"page 1.indd", true}, {L"Página €.pdf", true}, {L"a..b", true}, {L"", false}, {L".", false},
        {L"..", false}, {L"../x", false}, {L"/etc/x", false}, {L"a/b", false}, {L"a\\b", false},
        {L"C:x", false}, {L"x\ny", false}, {L"x\x7fy", false}, {std::wstring(255, L'a'), true},
        {std::wstring(256, L'a'), false}, {std::wstring(128, L'\u00e9'), false},
    };
    for (const auto& c : cases) {
        std::wstring path;
        EXPECT_EQ(MakeLocalPathFromServerName(folder.Wide(), c.name, path), c.ok) << fs::path(c.name).string();
        if (c.ok) {
            EXPECT_EQ(fs::path(path).parent_path(), folder.path);
        }
    }
    // A link in the folder that leads out of it is refused.
    terntest::TempFolder other;
    // Neither link's target exists, so a link is judged by where it points: out.bin leads to
    // another folder and is refused, while in.bin is relative, stays inside and is accepted.
    fs::create_symlink(other.path / "t.bin", folder.path / "out.bin");
    fs::create_symlink("in-target.bin", folder.path / "in.bin");
    std::wstring path;
    EXPECT_FALSE(MakeLocalPathFromServerName(folder.Wide(), L"out.bin", path));
    EXPECT_TRUE(MakeLocalPathFromServerName(folder.Wide(), L"in.bin", path));
}
