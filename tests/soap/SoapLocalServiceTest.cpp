#include "DesktopStandin.h"
#include "LxMiniSSvrHandlers.h"
#include "SoapTestUtil.h"
#include "TernSoapHttp.h"
#include "soapLxMiniSSvrProxy.h"
#include "soapLxMiniSSvrService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace soaptest;

namespace {

// The local service on a free loopback port, one connection at a time.
class LocalService
{
  public:
    LocalService()
    {
        TernSoapSetIdentity(&service);
        service.bind_flags = SO_REUSEADDR;
        // Negative gSOAP timeouts count microseconds, so accept gives up after 0.1 s and the loop
        // gets to look at stop. Without a limit an idle service would block there and the
        // destructor would hang in join.
        service.accept_timeout = -100000;
        service.recv_timeout = -500000; // a truncated body must not hold the one serving thread
        // Port 0 lets the system pick a free one. When the bind fails no thread starts and port
        // stays -1, which the tests catch by asserting that it is above 0.
        if (!soap_valid_socket(service.bind("127.0.0.1", 0, 100)))
            return;
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        // The chosen number can be asked for once the bind is done, and it comes in network byte
        // order, hence ntohs.
        getsockname(service.master, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] {
            while (!stop) {
                if (!soap_valid_socket(service.accept()))
                    continue;
                // The copy takes over the accepted connection and is served and deleted before the
                // next accept, so requests run one after another and parse in a context of their
                // own.
                LxMiniSSvrService *copy = service.copy();
                copy->serve();
                delete copy;
            }
        });
    }
    ~LocalService()
    {
        // Set before the join, or the thread would not end. It notices the flag at the next accept
        // timeout or after the request in hand. joinable is false when the bind failed.
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    LxMiniSSvrService service;
    int port = -1;
    // Written by the test thread and read by the serving thread.
    std::atomic<bool> stop{false};
    std::thread thread;
};

} // namespace

TEST(SoapLocalService, AnswersEveryKindWithItsType)
{
    // The first handler fills one kind of answer and leaves the others at their defaults. The 17
    // comes back as the login's mUserID and the -2 as m_Hwnd of AreYouReady.
    LxMiniSSvrSetHandlers({[](mlx__Command_Request &, mlx__Command_Response &response) {
                               if (auto *info = dynamic_cast<mlx__GetInfoCurDoc_Response *>(&response)) {
                                   info->m_NombreDoc = L"Front page";
                                   info->m_NumPaginas = 4;
                               }
                           },
                           [] { return 17; }, [] { return -2; }});
    LocalService local;
    ASSERT_GT(local.port, 0);
    std::string endpoint = "http://127.0.0.1:" + std::to_string(local.port);

    struct Case
    {
        const char *request;
        const char *response;
    } cases[] = {
        {"mlx:AreYouReady-Request", "mlx:AreYouReady-Response"},
        {"mlx:BookInDesign-Request", "mlx:BookInDesign-Response"},
        {"mlx:CheckoutDocStyles-Request", "mlx:CheckoutDocStyles-Response"},
        {"mlx:ClientCloseSession-Request", "mlx:ClientCloseSession-Response"},
        {"mlx:DepositarPagina-Request", "mlx:DepositarPagina-Response"},
        {"mlx:GetInfoCurDoc-Request", "mlx:GetInfoCurDoc-Response"},
        {"mlx:ImportDocument-Request", "mlx:ImportDocument-Response"},
        {"mlx:RetirarPagina-Request", "mlx:RetirarPagina-Response"},
        {"mlx:ShowDocumentVersion-Request", "mlx:ShowDocumentVersion-Response"},
    };
    for (const auto &c : cases) {
        std::string xml = Envelope(std::string("<mlx:Command><command xsi:type=\"") + c.request +
                                       "\"/></mlx:Command>",
                                   "<h:sessionid>5</h:sessionid><h:compresedResponse>true</h:compresedResponse>"
                                   "<h:userId>6</h:userId>");
        std::string http = Post(local.port, xml);
        std::string body = BodyOf(http);
        EXPECT_NE(http.find("Server: Tern Server"), std::string::npos);
        EXPECT_TRUE(WellFormed(body)) << body;
        EXPECT_NE(body.find(std::string("<response xsi:type=\"") + c.response + "\""), std::string::npos) << body;
        // The session id sent in the header has to be echoed in the answer.
        EXPECT_NE(body.find("<h:sessionid xsi:type=\"xsd:unsignedInt\">5</h:sessionid>"), std::string::npos) << body;
    }

    // Through the desktop stand-in's caller: defaults and the handlers' values come back.
    ternpeers::LocalServiceCaller proxy(local.port);
    mlx__DepositarPagina_Request deposit;
    mlx__Response r;
    ASSERT_EQ(proxy.Command(&deposit, r), SOAP_OK);
    auto *dep = dynamic_cast<mlx__DepositarPagina_Response *>(r.response);
    ASSERT_NE(dep, nullptr);
    EXPECT_EQ(dep->m_nSuccess, -1);
    mlx__AreYouReady_Request ready;
    ASSERT_EQ(proxy.Command(&ready, r), SOAP_OK);
    auto *rd = dynamic_cast<mlx__AreYouReady_Response *>(r.response);
    ASSERT_NE(rd, nullptr);
    EXPECT_TRUE(rd->m_bReady);
    EXPECT_EQ(rd->m_Hwnd, -2);
    mlx__GetInfoCurDoc_Request cur;
    ASSERT_EQ(proxy.Command(&cur, r), SOAP_OK);
    EXPECT_EQ(static_cast<mlx__GetInfoCurDoc_Response *>(r.response)->m_NombreDoc, L"Front page");
    mlx__LoginInDesignUserID_Response login;
    ASSERT_EQ(proxy.LoginInDesignUserID(login), SOAP_OK);
    EXPECT_EQ(login.mUserID, 17);
    LxMiniSSvrSetHandlers({});
}

TEST(SoapLocalService, SoapVersionFaultsAndMalformedInput)
{
    LocalService local;
    ASSERT_GT(local.port, 0);

    std::string v11 = BodyOf(Post(local.port,
                                  Envelope("<mlx:InicioCliente><x>1</x></mlx:InicioCliente>", "", true),
                                  "text/xml; charset=utf-8"));
    EXPECT_NE(v11.find("http://schemas.xmlsoap.org/soap/envelope/"), std::string::npos) << v11;
    EXPECT_NE(v11.find("<mlx:dummy"), std::string::npos) << v11;

    // The first has an unknown name, the second a known name in a foreign namespace; both must be
    // refused.
    for (const std::string &op : {std::string("<mlx:Nothing/>"), std::string("<x:Command xmlns:x=\"urn:other\"/>")}) {
        std::string unknown = BodyOf(Post(local.port, Envelope(op)));
        EXPECT_NE(unknown.find("not implemented: method name or namespace not recognized"), std::string::npos)
            << unknown;
    }

    // Absent and nil commands, a command of no kind, truncated and oversized input:
    // the service answers and keeps serving.
    const std::string inputs[] = {
        Envelope("<mlx:Command/>"),
        Envelope("<mlx:Command><command xsi:nil=\"true\"/></mlx:Command>"),
        Envelope("<mlx:Command><command xsi:type=\"mlx:Unknown\"/></mlx:Command>"),
        Envelope("<mlx:Command><command xsi:type=\"mlx:RetirarPagina-Request\"><m-StageId>x</m-StageId>"
                 "</command></mlx:Command>"),
        Envelope("<mlx:Command><command").substr(0, 200),
        Envelope("<mlx:Command><command xsi:type=\"mlx:BookInDesign-Request\"><m-filename>" +
                 std::string(1 << 20, 'a') + "</m-filename></command></mlx:Command>"),
        "\x01\x02garbage",
    };
    for (const auto &input : inputs) {
        // This answer is ignored: what counts is that the plain request after it succeeds. The
        // largest input carries a file name of 1 << 20, that is 1,048,576, characters.
        Post(local.port, input);
        std::string next = BodyOf(Post(local.port, Envelope("<mlx:InicioCliente/>")));
        EXPECT_NE(next.find("<mlx:dummy"), std::string::npos) << input.substr(0, 120);
    }
    // A missing command is the sender's fault, whereas a command without a type gets an ordinary
    // Response that has no response element inside.
    std::string empty = BodyOf(Post(local.port, Envelope("<mlx:Command/>")));
    EXPECT_NE(empty.find("SOAP-ENV:Fault"), std::string::npos) << empty;
    EXPECT_NE(empty.find("SOAP-ENV:Sender"), std::string::npos) << empty;
    std::string noKind = BodyOf(Post(local.port, Envelope("<mlx:Command><command/></mlx:Command>")));
    EXPECT_NE(noKind.find("<mlx:Response"), std::string::npos) << noKind;
    EXPECT_EQ(noKind.find("<response"), std::string::npos) << noKind;
}
