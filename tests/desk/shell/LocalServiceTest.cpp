// The local service on a free loopback port: its callers are the desktop client's proxy
// and curl, on threads of their own; the test's thread plays the idle task (one order at a
// time, bounded waits).
#include "DeskSession.h"
#include "DesktopStandin.h"
#include "ITernLoginData.h"
#include "KdErrorLines.h"
#include "Loopback.h"
#include "OwnProcess.h"
#include "LxLocalPeerUid.h"
#include "LxMiniSSvrHandlers.h"
#include "LxMiniSSvrImpl.h"
#include "LxMiniSSvrOrders.h"
#include "LxOBookIndesign.h"
#include "LxODepositarPagina.h"
#include "LxORetirarPagina.h"
#include "LxOrdenManager.h"
#include "LxRefusedPeers.h"
#include "TempHome.h"
#include "TernServeLimits.h"
#include "WaitUntil.h"
#include "soapH.h"

#include "core/InterfacePtr.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMainWindow = 4242;
constexpr auto kBound = std::chrono::seconds(30);

// What a caller received.
struct LocalCallResult {
    int status = -1; // SOAP status of the call
    bool hasError = false;
    int code = 0;
    std::wstring text;
    bool ready = false;
    long long hwnd = 0;
};

LocalCallResult LocalCall(int port, mlx__Command_Request& request)
{
    ternpeers::LocalServiceCaller caller(port);
    caller.recv_timeout = caller.send_timeout = 30;
    mlx__Response r;
    LocalCallResult out;
    out.status = caller.Command(&request, r);
    if (out.status != SOAP_OK || !r.response) return out;
    if (r.response->m_Error) {
        out.hasError = true;
        out.code = r.response->m_Error->m_Codigo;
        out.text = r.response->m_Error->m_Descripcion;
    }
    if (auto* ready = dynamic_cast<mlx__AreYouReady_Response*>(r.response)) {
        out.ready = ready->m_bReady;
        out.hwnd = ready->m_Hwnd;
    }
    return out;
}

// An int array as the request classes keep theirs outside a SOAP context (malloc'd; the
// request frees it).
int* NewInts(const std::vector<int>& values)
{
    if (values.empty()) return nullptr;
    auto* ints = static_cast<int*>(std::malloc(values.size() * sizeof(int)));
    std::copy(values.begin(), values.end(), ints);
    return ints;
}

// A call on a thread of its own; `request` must outlive it.
std::future<LocalCallResult> LocalCallAsync(int port, mlx__Command_Request& request)
{
    return std::async(std::launch::async, [port, &request] { return LocalCall(port, request); });
}

// Waits (bounded) for a queued order.
// The oldest order, once the service queued one; null when none came within two minutes (a
// large request read under a sanitizer takes most of one).
LxOrden* WaitForOrder()
{
    LxOrdenManager& queue = LxOrdenManager::Instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!queue.Front() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return queue.Front();
}

// One idle cycle played by hand: `answer` looks at the oldest order and sets its result;
// the order is then removed and signalled, as a run would end.
bool AnswerNext(const std::function<void(LxOrden&)>& answer)
{
    LxOrden* order = WaitForOrder();
    if (!order) return false;
    answer(*order);
    LxOrdenManager::Instance().Remove(order);
    order->Signal(); // last touch: the requester deletes it
    return true;
}

std::string XPath(const std::string& file, const std::string& expression)
{
    int status = 0;
    std::string value = terntest::RunCapture("xmllint --xpath \"" + expression + "\" '" + file + "' 2>&1", &status);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

class LocalServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LxOrdenManager::Instance().Size(), 0u);
        LxMiniSSvrInstallOrders(kMainWindow);
    }
    void TearDown() override
    {
        if (service) service->Stop();
        LxOrdenManager::Instance().FailAll(36, L"test over");
        LxMiniSSvrSetHandlers({});
    }
    // Starts the service on a free port; the lookup of the peer's owner may be replaced.
    void StartService(LxMiniSSvrImpl::PeerUidLookup lookup = nullptr,
                      uint64_t budgetBytes = TernServeBudget::kDefaultBytes)
    {
        service = std::make_unique<LxMiniSSvrImpl>(0, LxMiniSSvrImpl::kBacklog, budgetBytes);
        if (lookup) service->SetPeerUidLookup(std::move(lookup));
        ASSERT_TRUE(service->Start()) << service->GetErrorText();
        port = service->GetPort();
        ASSERT_GT(port, 0);
    }

    std::unique_ptr<LxMiniSSvrImpl> service;
    int port = 0;
};

} // namespace

TEST_F(LocalServiceTest, AreYouReadyAnswersWhileAnotherConnectionWaitsForItsOrder)
{
    StartService();
    mlx__RetirarPagina_Request checkOut;
    checkOut.m_Paginas = NewInts({11});
    checkOut.__sizem_Paginas = 1;
    auto waiting = LocalCallAsync(port, checkOut);
    ASSERT_NE(WaitForOrder(), nullptr);

    mlx__AreYouReady_Request ready;
    const LocalCallResult answer = LocalCall(port, ready);
    ASSERT_EQ(answer.status, SOAP_OK);
    EXPECT_TRUE(answer.ready);
    EXPECT_EQ(answer.hwnd, kMainWindow);
    EXPECT_EQ(LxOrdenManager::Instance().Size(), 1u); // no order of its own

    ASSERT_TRUE(AnswerNext([](LxOrden& order) {
        EXPECT_NE(dynamic_cast<LxORetirarPagina*>(&order), nullptr);
        EXPECT_TRUE(order.IsRemote());
        order.SetResult(12, L"Page locked");
    }));
    ASSERT_EQ(waiting.wait_for(kBound), std::future_status::ready);
    const LocalCallResult result = waiting.get();
    ASSERT_EQ(result.status, SOAP_OK);
    EXPECT_TRUE(result.hasError);
    EXPECT_EQ(result.code, 12);
    EXPECT_EQ(result.text, L"Page locked");
}

TEST_F(LocalServiceTest, DepositarPaginaQueuesExactlyTheRequestedPages)
{
    StartService();
    struct Case {
        int idPag;
        std::vector<int> pages;
        std::set<int32_t> expected;
    } cases[] = {
        {-1, {11, 12}, {11, 12}},
        {5, {}, {5}},
    };
    for (auto& c : cases) {
        mlx__DepositarPagina_Request deposit;
        deposit.m_IDPag = c.idPag;
        deposit.m_Paginas = NewInts(c.pages);
        deposit.__sizem_Paginas = static_cast<int>(c.pages.size());
        auto call = LocalCallAsync(port, deposit);
        std::set<int32_t> queued;
        ASSERT_TRUE(AnswerNext([&](LxOrden& order) {
            auto* checkIn = dynamic_cast<LxODepositarPagina*>(&order);
            ASSERT_NE(checkIn, nullptr);
            queued = checkIn->GetRequestedPages();
        }));
        ASSERT_EQ(call.wait_for(kBound), std::future_status::ready);
        const LocalCallResult result = call.get();
        EXPECT_EQ(result.status, SOAP_OK);
        EXPECT_FALSE(result.hasError);
        EXPECT_EQ(queued, c.expected) << "m-IDPag " << c.idPag;
    }
}

TEST_F(LocalServiceTest, HandWrittenEnvelopesThroughCurl)
{
    StartService();
    terntest::TempHome home;
    const std::string fixtures = std::string(TERN_FIXTURES_DIR) + "/desk/";
    auto post = [&](const std::string& fixture, const std::string& out) {
        return std::async(std::launch::async, [=, this] {
            int status = -1;
            terntest::RunCapture("curl -sS -m 30 -H 'Content-Type: application/soap+xml; charset=utf-8' -H 'Expect:'"
                                 " --data-binary @'" + fixtures + fixture + "' -o '" + out +
                                     "' http://127.0.0.1:" + std::to_string(port) + "/ 2>&1",
                                 &status);
            return status;
        });
    };

    const std::string ready = (home.Path() / "ready.xml").string();
    auto readyCall = post("local-are-you-ready.xml", ready);
    ASSERT_EQ(readyCall.wait_for(kBound), std::future_status::ready);
    ASSERT_EQ(readyCall.get(), 0);
    EXPECT_EQ(XPath(ready, "string(//*[local-name()='m-bReady'])"), "true");
    EXPECT_EQ(XPath(ready, "string(//*[local-name()='m-Hwnd'])"), std::to_string(kMainWindow));

    // A check-in that succeeds with a text, then one that fails: only the failure
    // carries m-Error.
    struct Case {
        int code;
        const char* out;
        const char* errors;
    } cases[] = {{0, "ok.xml", "0"}, {12, "failed.xml", "1"}};
    for (const auto& c : cases) {
        const std::string out = (home.Path() / c.out).string();
        auto call = post("local-depositar-pagina.xml", out);
        std::set<int32_t> queued;
        ASSERT_TRUE(AnswerNext([&](LxOrden& order) {
            if (auto* checkIn = dynamic_cast<LxODepositarPagina*>(&order)) queued = checkIn->GetRequestedPages();
            order.SetResult(c.code, L"Checked in: 2 pages");
        }));
        ASSERT_EQ(call.wait_for(kBound), std::future_status::ready);
        ASSERT_EQ(call.get(), 0);
        EXPECT_EQ(queued, (std::set<int32_t>{11, 12}));
        EXPECT_EQ(XPath(out, "string(//*[local-name()='response']/@*[local-name()='type'])"),
                  "mlx:DepositarPagina-Response");
        EXPECT_EQ(XPath(out, "count(//*[local-name()='m-Error'])"), c.errors) << c.code;
        if (c.code != 0) {
            EXPECT_EQ(XPath(out, "string(//*[local-name()='m-Error']/*[local-name()='m-Codigo'])"), "12");
        }
    }
}

// A book name with a control character is refused, never cut at it: U+0000 (which the SOAP
// runtime would cut the name at), as a reference, a zero byte or bytes the runtime decodes
// to it, fails the message with a fault before any order is queued; another control
// character reaches the order, which refuses the name.
TEST_F(LocalServiceTest, BookNamesWithControlCharactersAreRefused)
{
    using namespace std::string_literals;
    terntest::DeskSession desk;
    StartService();
    const struct {
        std::string name; // as written in the envelope
        bool fault;
        const char* code; // of m-Error, "" for none
    } cases[] = {
        {"nulbook&#0;/../x", true, ""},
        {"nulbook&#x00;/../x", true, ""},
        {"nulbook\0/../x"s, true, ""},
        {"nulbook\xC0\x80/../x", true, ""},
        {"nulbook\xE0\x80\x80/../x", true, ""},
        {"nulbook\xF0\x80\x80\x80/../x", true, ""},
        {"nulbook\x80\x80/../x", true, ""},
        {"ctlbook&#1;\xC3\xA9", false, "36"}, // two-byte UTF-8 passes the check
        {"ctlbook&#1;/../x", false, "36"},
        {"ctlbook&#x7F;", false, "36"},
        {"okbook", false, ""},
    };
    const boost::filesystem::path temp(desk.Repository().GetTempPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        const std::string request = (desk.home.Path() / "book.xml").string();
        const std::string answer = (desk.home.Path() / "answer.xml").string();
        std::ofstream(request, std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
               " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:mlx=\"urn:larkspur-mini\">"
               "<SOAP-ENV:Body><mlx:Command><command xsi:type=\"mlx:BookInDesign-Request\">"
               "<m-filename>" << c.name << "</m-filename></command></mlx:Command></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
        auto call = std::async(std::launch::async, [&] {
            int status = -1;
            terntest::RunCapture("curl -sS -m 30 -H 'Content-Type: application/soap+xml; charset=utf-8' -H 'Expect:'"
                                 " --data-binary @'" + request + "' -o '" + answer + "' http://127.0.0.1:" +
                                     std::to_string(port) + "/ 2>&1",
                                 &status);
            return status;
        });
        if (!c.fault) {
            ASSERT_NE(WaitForOrder(), nullptr);
            EXPECT_TRUE(LxOrdenManager::Instance().RunNext());
        }
        ASSERT_EQ(call.wait_for(kBound), std::future_status::ready);
        ASSERT_EQ(call.get(), 0);
        EXPECT_EQ(LxOrdenManager::Instance().Size(), 0u);
        EXPECT_EQ(XPath(answer, "count(//*[local-name()='Fault'])"), c.fault ? "1" : "0");
        EXPECT_EQ(XPath(answer, "string(//*[local-name()='m-Error']/*[local-name()='m-Codigo'])"), c.code)
            << XPath(answer, "string(//*[local-name()='m-Error']/*[local-name()='m-Descripcion'])");
        if (std::string(c.code) == "36") { // the name comes back with '?' for its control character
            const std::string text =
                XPath(answer, "string(//*[local-name()='m-Error']/*[local-name()='m-Descripcion'])");
            EXPECT_NE(text.find("ctlbook?"), std::string::npos) << text;
        }
        for (const char* cut : {"nulbook.indb", "ctlbook.indb", "x.indb"})
            EXPECT_FALSE(boost::filesystem::exists(temp / cut)) << cut;
    }
    EXPECT_TRUE(boost::filesystem::exists(temp / "okbook.indb"));
}

// Every other kind becomes its own order on the queue; with no document open each ends
// with that order's own answer.
TEST_F(LocalServiceTest, EveryKindRunsItsOrder)
{
    terntest::DeskSession desk;
    StartService();
    mlx__BookInDesign_Request book; // no name: the book cannot be made
    mlx__CheckoutDocStyles_Request styles;
    mlx__ClientCloseSession_Request close;
    mlx__GetInfoCurDoc_Request info;
    mlx__ImportDocument_Request import;
    mlx__ShowDocumentVersion_Request versions;
    const struct {
        mlx__Command_Request* request;
        int32_t type; // of the queued order
        int code;     // of the answer
    } cases[] = {{&book, 31, 36}, {&styles, 23, 0}, {&close, 30, 0},
                 {&info, 23, 53}, {&import, 24, 9},  {&versions, 27, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto call = LocalCallAsync(port, *c.request);
        LxOrden* order = WaitForOrder();
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->GetType(), c.type);
        EXPECT_TRUE(LxOrdenManager::Instance().RunNext());
        ASSERT_EQ(call.wait_for(kBound), std::future_status::ready);
        const LocalCallResult result = call.get();
        EXPECT_EQ(result.status, SOAP_OK);
        EXPECT_EQ(result.code, c.code) << result.text;
    }
}

TEST_F(LocalServiceTest, InicioClienteAndLoginInDesignUserID)
{
    terntest::DeskSession desk;
    host::InterfacePtr<ITernLoginData>(desk.session.GetWorkspace())->SetUserId(57);
    StartService();
    ternpeers::LocalServiceCaller caller(port);
    caller.recv_timeout = caller.send_timeout = 30;
    mlx__dummy dummy;
    EXPECT_EQ(caller.InicioCliente(dummy), SOAP_OK);
    mlx__LoginInDesignUserID_Response login;
    ASSERT_EQ(caller.LoginInDesignUserID(login), SOAP_OK);
    EXPECT_EQ(login.mUserID, 57);
    EXPECT_EQ(LxOrdenManager::Instance().Size(), 0u);
}

TEST_F(LocalServiceTest, TakenPortFailsStartWithTheSoapFaultText)
{
    StartService();
    LxMiniSSvrImpl second(port);
    EXPECT_FALSE(second.Start());
    const std::wstring text = second.GetErrorText();
    EXPECT_NE(text.find(L"Address already in use"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"bind failed"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_EQ(second.GetPort(), 0);
}

TEST_F(LocalServiceTest, ListensOnLoopbackOnly)
{
    StartService();
    int status = -1;
    const std::string listening = terntest::RunCapture("ss -ltnH", &status);
    ASSERT_EQ(status, 0) << listening;
    const std::string suffix = ":" + std::to_string(port);
    std::vector<std::string> addresses;
    std::istringstream lines(listening);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string state, recvQ, sendQ, local;
        fields >> state >> recvQ >> sendQ >> local;
        if (local.size() > suffix.size() && local.compare(local.size() - suffix.size(), suffix.size(), suffix) == 0)
            addresses.push_back(local);
    }
    EXPECT_EQ(addresses, std::vector<std::string>{"127.0.0.1" + suffix}) << listening;
}

TEST_F(LocalServiceTest, PeerOfAnotherUserGetsNoAnswer)
{
    kdtest::ErrorLines errors;
    std::atomic<int> lookups{0};
    StartService([&lookups](int) {
        ++lookups;
        return static_cast<int>(::getuid()) + 1;
    });
    mlx__AreYouReady_Request ready;
    EXPECT_NE(LocalCall(port, ready).status, SOAP_OK);
    mlx__DepositarPagina_Request deposit;
    EXPECT_NE(LocalCall(port, deposit).status, SOAP_OK);
    EXPECT_GE(lookups.load(), 2);
    const std::wstring refusal = L"Refused local connection from uid " + std::to_wstring(::getuid() + 1);
    const auto lines = errors.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), refusal), lines.end());
    EXPECT_EQ(LxOrdenManager::Instance().Size(), 0u);
}

namespace {

// The port of the other end of `fd`.
uint16_t PeerPort(int fd)
{
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0 ? ntohs(peer.sin_port) : 0;
}

// One connection to the service from 127.0.0.1:`from` (0: a fresh port, kept in
// `from`). Empty when the service closed it within the bound, else what went wrong. A
// bind or connect the kernel turns down for the moment (the port or its pair still in
// use) is tried again: the service never saw it.
std::string ConnectAndWaitForClose(int port, uint16_t& from)
{
    std::string failure;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return std::string("socket: ") + std::strerror(errno);
        std::unique_ptr<int, void (*)(int*)> closeFd(new int(fd), [](int* p) {
            ::close(*p);
            delete p;
        });
        const int on = 1;
        static_cast<void>(::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(from);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            failure = std::string("bind: ") + std::strerror(errno);
            if (errno == EADDRINUSE) continue;
            return failure;
        }
        socklen_t len = sizeof addr;
        static_cast<void>(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len));
        from = ntohs(addr.sin_port);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            // The service took it and reset it before connect() came back.
            if (errno == ECONNRESET) return "";
            failure = std::string("connect: ") + std::strerror(errno);
            if (errno == EADDRNOTAVAIL || errno == EADDRINUSE) continue;
            return failure;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 10000);
        if (ready <= 0) return "held open for 10 s";
        char byte;
        const ssize_t got = ::recv(fd, &byte, 1, 0);
        return got > 0 ? "the service answered" : "";
    }
    return failure;
}

} // namespace

// Another user's peer that keeps coming back from one port costs a few lookups of its
// owner, then none; each of its connections is closed with a reset, and the user's own
// calls are answered meanwhile. Every lookup asks the kernel for the one socket: the
// socket tables are never read.
TEST_F(LocalServiceTest, RepeatedlyRefusedPeerIsClosedWithoutALookup)
{
    std::atomic<uint16_t> hostilePort{0};
    std::atomic<int> hostileLookups{0}, ownLookups{0};
    StartService([&](int fd) {
        const int uid = LxLocalPeerUid::Lookup(fd);
        if (PeerPort(fd) != hostilePort.load()) {
            ++ownLookups;
            return uid;
        }
        ++hostileLookups;
        return uid + 1; // the seam: this peer belongs to another user
    });
    const long tableReads = LxLocalPeerUid::TableReads();
    // The hostile port stays bound here meanwhile, so that no call of the user's own
    // gets it as its own port.
    const int placeholder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(placeholder, 0);
    std::unique_ptr<int, void (*)(int*)> closePlaceholder(new int(placeholder), [](int* fd) {
        ::close(*fd);
        delete fd;
    });
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    ASSERT_EQ(::setsockopt(placeholder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on), 0);
    ASSERT_EQ(::bind(placeholder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(placeholder, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    uint16_t from = ntohs(addr.sin_port);
    hostilePort = from;
    constexpr int kFlood = 40;
    for (int i = 0; i < kFlood; ++i) {
        ASSERT_EQ(ConnectAndWaitForClose(port, from), "") << "connection " << i;
        ASSERT_EQ(from, hostilePort.load());
        if (i % 10 == 9) { // the user's own calls between the refused ones
            mlx__AreYouReady_Request ready;
            const LocalCallResult answer = LocalCall(port, ready);
            EXPECT_EQ(answer.status, SOAP_OK);
            EXPECT_TRUE(answer.ready);
        }
    }
    EXPECT_EQ(hostileLookups.load(), LxRefusedPeers::kMaxRefusals);
    EXPECT_EQ(ownLookups.load(), kFlood / 10);
    EXPECT_EQ(LxLocalPeerUid::TableReads(), tableReads);
}

namespace {

// A BookInDesign request whose file name is `nameBytes` of 'x', written to `fd` a
// megabyte at a time; false when the service closed before it was written.
bool SendLargeBookRequest(int fd, size_t nameBytes)
{
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:mlx=\"urn:larkspur-mini\">"
        "<SOAP-ENV:Body><mlx:Command><command xsi:type=\"mlx:BookInDesign-Request\"><m-filename>";
    const std::string tail = "</m-filename></command></mlx:Command></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return terntest::SendPaddedPost(fd, "application/soap+xml; charset=utf-8", head, nameBytes, tail);
}

// What the service sent on `fd` until it closed, or until the bound passed.
std::string ReadAnswer(int fd)
{
    std::string answer;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0) return answer;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return answer;
        answer.append(buffer, static_cast<size_t>(n));
    }
}

// Peak resident memory of this process so far, in bytes.
uint64_t PeakRss()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

int ConnectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// With a budget of three megabytes for the service's requests, two requests of a
// megabyte wait for their orders while a third of two megabytes is refused with a fault;
// the two are answered once their orders ran, the service answers normally after, and
// every byte taken from the budget comes back.
TEST_F(LocalServiceTest, RequestsBeyondTheServiceBudgetAreRefusedWithAFault)
{
    constexpr size_t kMegabyte = 1 << 20;
    StartService(nullptr, 3 * kMegabyte);
    std::vector<std::future<std::string>> waiting;
    for (int i = 0; i < 2; ++i)
        waiting.push_back(std::async(std::launch::async, [this] {
            const int fd = ConnectTo(port);
            if (fd < 0) return std::string();
            const std::string answer = SendLargeBookRequest(fd, kMegabyte) ? ReadAnswer(fd) : std::string();
            ::close(fd);
            return answer;
        }));
    for (int i = 0; i < 10000 && LxOrdenManager::Instance().Size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(LxOrdenManager::Instance().Size(), 2u);
    EXPECT_GE(service->Budget().Held(), 2 * kMegabyte);

    const int fd = ConnectTo(port);
    ASSERT_GE(fd, 0);
    std::thread writer([&] { static_cast<void>(SendLargeBookRequest(fd, 2 * kMegabyte)); });
    const std::string refusal = ReadAnswer(fd);
    ::shutdown(fd, SHUT_RDWR);
    writer.join();
    ::close(fd);
    EXPECT_TRUE(refusal.rfind("HTTP/1.1 4", 0) == 0 || refusal.rfind("HTTP/1.1 5", 0) == 0) << refusal.substr(0, 200);
    EXPECT_NE(refusal.find("Service busy"), std::string::npos) << refusal;
    EXPECT_EQ(LxOrdenManager::Instance().Size(), 2u);

    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(AnswerNext([](LxOrden& order) {
            auto* book = dynamic_cast<LxOBookIndesign*>(&order);
            ASSERT_NE(book, nullptr);
            order.SetResult(12, L"not now");
        }));
    }
    for (auto& call : waiting) {
        ASSERT_EQ(call.wait_for(kBound), std::future_status::ready);
        const std::string answer = call.get();
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
        EXPECT_NE(answer.find("not now"), std::string::npos);
    }
    mlx__AreYouReady_Request ready;
    EXPECT_EQ(LocalCall(port, ready).status, SOAP_OK);
    for (int i = 0; i < 10000 && service->Budget().Held() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(service->Budget().Held(), 0u);
}

// A book request whose name is tens of megabytes is read into a small multiple of its size
// (peak resident memory of this process, which plays the desktop client too, counted above
// what it held before), and its refusal quotes no more than the name's first characters.
// TERN_LARGE_REQUEST_MB sends another size.
TEST_F(LocalServiceTest, LargeBookNameIsRefusedWithoutCopiesOrItsEcho)
{
    if (!terntest::InOwnProcess()) return;
    const char* sizeSetting = std::getenv("TERN_LARGE_REQUEST_MB");
    const size_t bytes = static_cast<size_t>(sizeSetting ? std::max(1, std::atoi(sizeSetting)) : 24) << 20;
    terntest::DeskSession desk;
    StartService();
    mlx__AreYouReady_Request ready;
    ASSERT_EQ(LocalCall(port, ready).status, SOAP_OK); // the service's own start-up memory counted out
    const uint64_t before = PeakRss();
    auto call = std::async(std::launch::async, [this, bytes] {
        const int fd = ConnectTo(port);
        if (fd < 0) return std::string();
        const std::string answer = SendLargeBookRequest(fd, bytes) ? ReadAnswer(fd) : std::string();
        ::close(fd);
        return answer;
    });
    ASSERT_NE(WaitForOrder(), nullptr);
    EXPECT_TRUE(LxOrdenManager::Instance().RunNext());
    ASSERT_EQ(call.wait_for(kBound), std::future_status::ready);
    const std::string answer = call.get();
    [[maybe_unused]] const uint64_t grown = PeakRss() - before;
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find(std::string(255, 'x') + "..."), std::string::npos);
    EXPECT_LT(answer.size(), 4096u);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Shadow memory, redzones and the quarantine of freed blocks would be part of the peak.
    // The name's wide characters take four times its bytes; reading may add twice them.
    std::printf("a book name of %zu MB: peak grew by %llu MB\n", bytes >> 20,
                static_cast<unsigned long long>(grown >> 20));
    EXPECT_LE(grown, 7 * static_cast<uint64_t>(bytes));
#endif
}

namespace {

// Connections of the user's own that say nothing, from ever new ports: each one held
// open until the service closes it, then made anew. `held` counts those open.
class IdleFlood {
public:
    IdleFlood(int port, int connections) : mPort(port)
    {
        for (int i = 0; i < connections; ++i)
            Open();
    }
    ~IdleFlood() { Stop(); }
    // Keeps the connections coming on a thread of its own: each one the service closed
    // is replaced by a new one.
    void Run()
    {
        mThread = std::thread([this] {
            while (!mStop) {
                std::vector<pollfd> watched;
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    for (int fd : mOpen)
                        watched.push_back({fd, POLLIN, 0});
                }
                if (::poll(watched.data(), watched.size(), 100) <= 0)
                    continue;
                for (const pollfd& p : watched)
                    if (p.revents != 0) {
                        Close(p.fd);
                        ++mClosedByService;
                        Open();
                    }
            }
        });
    }
    void Stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        std::lock_guard<std::mutex> lock(mMutex);
        for (int fd : mOpen)
            ::close(fd);
        mOpen.clear();
    }
    int Held()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<int>(mOpen.size());
    }
    long ClosedByService() const { return mClosedByService.load(); }

private:
    void Open()
    {
        const int fd = terntest::ConnectLoopback(mPort);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen.push_back(fd);
    }
    void Close(int fd)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen.erase(std::remove(mOpen.begin(), mOpen.end(), fd), mOpen.end());
        ::close(fd);
    }

    const int mPort;
    std::mutex mMutex;
    std::vector<int> mOpen;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<long> mClosedByService{0};
};

} // namespace

// Connections that hold a place without a request never keep the user's calls out: with
// every place taken by connections that said nothing, and more of them coming from new
// ports as fast as the service closes them, each call of the user is answered; an idle
// connection is closed for it, not the call.
TEST_F(LocalServiceTest, CallsAreAnsweredWhileIdleConnectionsHoldEveryPlace)
{
    StartService();
    IdleFlood flood(port, TernServeLimits::kMaxConnections);
    ASSERT_TRUE(terntest::AwaitState([&] { return service->OpenConnections() == TernServeLimits::kMaxConnections; }))
        << service->OpenConnections() << " open";
    flood.Run();
    for (int i = 0; i < 10; ++i) {
        // Each call meets every place taken again (the flood replaces the connection the
        // last call had closed), so that it is answered only by closing an idle one.
        ASSERT_TRUE(terntest::AwaitState(
            [&] { return service->OpenConnections() >= TernServeLimits::kMaxConnections; }))
            << "call " << i << ": " << service->OpenConnections() << " open";
        mlx__AreYouReady_Request ready;
        const LocalCallResult answer = LocalCall(port, ready);
        ASSERT_EQ(answer.status, SOAP_OK) << "call " << i;
        EXPECT_TRUE(answer.ready);
    }
    // The flood sees each close on its own thread.
    EXPECT_TRUE(terntest::AwaitState([&] { return flood.ClosedByService() >= 10; })) << flood.ClosedByService();
    EXPECT_LE(service->OpenConnections(), 2 * TernServeLimits::kMaxConnections);
    // A request waiting for its order keeps its place: with every other place idle, the
    // next connections close idle ones only.
    mlx__DepositarPagina_Request deposit;
    auto waiting = LocalCallAsync(port, deposit);
    ASSERT_NE(WaitForOrder(), nullptr);
    const long closedBefore = flood.ClosedByService();
    ASSERT_TRUE(terntest::AwaitState(
        [&] { return flood.ClosedByService() >= closedBefore + 2 * TernServeLimits::kMaxConnections; }));
    ASSERT_TRUE(AnswerNext([](LxOrden& order) { order.SetResult(12, L"not now"); }));
    ASSERT_EQ(waiting.wait_for(kBound), std::future_status::ready);
    const LocalCallResult result = waiting.get();
    ASSERT_EQ(result.status, SOAP_OK);
    EXPECT_EQ(result.code, 12);
    flood.Stop();
}

TEST(LocalRefusedPeers, BlocksAPeerAfterRepeatedRefusalsForAWhile)
{
    using Clock = LxRefusedPeers::Clock;
    auto peer = [](uint16_t port, uint32_t address = INADDR_LOOPBACK) {
        sockaddr_storage s{};
        auto& in = reinterpret_cast<sockaddr_in&>(s);
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(address);
        in.sin_port = htons(port);
        return s;
    };
    const Clock::time_point t0{};
    LxRefusedPeers peers;
    // Refusals spread over more than the window never block.
    for (int i = 0; i < 3 * LxRefusedPeers::kMaxRefusals; ++i) {
        peers.Refused(peer(1000), t0 + i * LxRefusedPeers::kWindow);
        EXPECT_FALSE(peers.Blocked(peer(1000), t0 + i * LxRefusedPeers::kWindow));
    }
    // Within the window they do, for that address and port only, until the block
    // passed since the peer's last connection.
    for (int i = 0; i < LxRefusedPeers::kMaxRefusals; ++i) peers.Refused(peer(2000), t0);
    EXPECT_TRUE(peers.Blocked(peer(2000), t0 + LxRefusedPeers::kBlockedFor / 2));
    EXPECT_FALSE(peers.Blocked(peer(2001), t0));
    EXPECT_FALSE(peers.Blocked(peer(2000, INADDR_LOOPBACK + 1), t0));
    EXPECT_TRUE(peers.Blocked(peer(2000), t0 + LxRefusedPeers::kBlockedFor));
    EXPECT_FALSE(peers.Blocked(peer(2000), t0 + LxRefusedPeers::kBlockedFor * 3));

    // A flood from ever new ports stays bounded and keeps a blocked peer blocked.
    for (int i = 0; i < LxRefusedPeers::kMaxRefusals; ++i) peers.Refused(peer(3000), t0);
    for (uint32_t i = 0; i < 3 * LxRefusedPeers::kMaxPeers; ++i)
        peers.Refused(peer(static_cast<uint16_t>(i), INADDR_LOOPBACK + 2 + (i >> 16)), t0);
    EXPECT_LE(peers.Size(), LxRefusedPeers::kMaxPeers);
    EXPECT_TRUE(peers.Blocked(peer(3000), t0));
}

TEST_F(LocalServiceTest, StopAnswersAWaitingRequestWithClosing)
{
    StartService();
    mlx__DepositarPagina_Request deposit;
    auto call = LocalCallAsync(port, deposit);
    ASSERT_NE(WaitForOrder(), nullptr);
    service->Stop();
    ASSERT_EQ(call.wait_for(kBound), std::future_status::ready);
    const LocalCallResult result = call.get();
    ASSERT_EQ(result.status, SOAP_OK);
    EXPECT_EQ(result.code, 36);
    EXPECT_EQ(result.text, L"TernDesk is closing");
    EXPECT_EQ(service->OpenConnections(), 0);
    EXPECT_EQ(LxOrdenManager::Instance().Size(), 0u);
    mlx__AreYouReady_Request ready;
    EXPECT_NE(LocalCall(port, ready).status, SOAP_OK); // no longer listening
}

TEST(LocalPeerUid, OwnerOfTheOtherEndOfAConnection)
{
    // A real connection: the kernel's tables name this process's user.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const int accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    // The kernel is asked for the one socket; the tables are not read.
    const long tableReads = LxLocalPeerUid::TableReads();
    EXPECT_EQ(LxLocalPeerUid::Lookup(accepted), static_cast<int>(::getuid()));
    EXPECT_EQ(LxLocalPeerUid::TableReads(), tableReads);
    {
        sockaddr_storage peerEnd{}, localEnd{};
        socklen_t peerLen = sizeof peerEnd, localLen = sizeof localEnd;
        ASSERT_EQ(::getpeername(accepted, reinterpret_cast<sockaddr*>(&peerEnd), &peerLen), 0);
        ASSERT_EQ(::getsockname(accepted, reinterpret_cast<sockaddr*>(&localEnd), &localLen), 0);
        EXPECT_EQ(LxLocalPeerUid::QueryKernel(peerEnd, localEnd), static_cast<int>(::getuid()));
        // No socket has this pair: the peer's port is one off.
        auto& other = reinterpret_cast<sockaddr_in&>(peerEnd);
        other.sin_port = htons(static_cast<uint16_t>(ntohs(other.sin_port) ^ 1));
        EXPECT_EQ(LxLocalPeerUid::QueryKernel(peerEnd, localEnd), LxLocalPeerUid::kNotFound);
        // Nor this one, although a socket listens on the peer's port (the kernel answers with it).
        other.sin_port = addr.sin_port;
        EXPECT_EQ(LxLocalPeerUid::QueryKernel(peerEnd, localEnd), LxLocalPeerUid::kNotFound);
    }
    ::close(accepted);
    ::close(client);
    ::close(listener);

    // Table entries: the peer's own entry (local = peer, remote = us), IPv4 and the
    // IPv4-mapped form of tcp6; our side of the connection and other sockets do not count.
    sockaddr_storage peer{}, local{};
    auto set = [](sockaddr_storage& s, uint16_t port) {
        auto& in = reinterpret_cast<sockaddr_in&>(s);
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        in.sin_port = htons(port);
    };
    set(peer, 0xA1B2);
    set(local, 0x2855);
    const std::string heading = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid\n";
    struct Case {
        bool v6;
        std::string entries;
        int uid;
    } cases[] = {
        {false, "0: 0100007F:2855 0100007F:A1B2 01 00000000:00000000 00:00000000 00000000 1000 0 1\n"
                "1: 0100007F:A1B2 0100007F:2855 01 00000000:00000000 00:00000000 00000000 1234 0 2\n",
         1234},
        {true, "0: 0000000000000000FFFF00000100007F:A1B2 0000000000000000FFFF00000100007F:2855 01 "
               "00000000:00000000 00:00000000 00000000 4321 0 3\n",
         4321},
        {false, "0: 0100007F:A1B3 0100007F:2855 01 00000000:00000000 00:00000000 00000000 1234 0 2\n", -1},
        {false, "garbage line\n", -1},
    };
    for (const auto& c : cases) {
        std::istringstream table(heading + c.entries);
        EXPECT_EQ(LxLocalPeerUid::FindInTable(table, c.v6, peer, local), c.uid) << c.entries;
    }
}
