// The desktop stand-in's caller of the local service: options become the request
// that arrives, answers are printed, bad options are refused.
#include "LocalCall.h"
#include "LxMiniSSvrHandlers.h"
#include "OvUTF8Conv.h"
#include "TernSoapHttp.h"
#include "soapLxMiniSSvrService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The request fields of a command as one line, to compare with what was asked.
std::string DescribeRequest(const mlx__Command_Request &request)
{
    std::ostringstream out;
    // The name is written even for a count of zero, so a request without pages still shows "
    // pages=". Two items give " pages=11,12".
    auto ints = [&](const char *name, const int *items, int count) {
        out << ' ' << name << '=';
        for (int i = 0; i < count; ++i)
            out << (i ? "," : "") << items[i];
    };
    // The request's dynamic type picks the branch. The tests compare these lines literally, so a
    // change of wording or order here also has to be made in the case table.
    if (auto *r = dynamic_cast<const mlx__RetirarPagina_Request *>(&request)) {
        out << "RetirarPagina ro=" << r->m_SoloLectura << " layout=" << r->m_CheckoutLayout
            << " content=" << r->m_CheckoutContent << " all=" << r->m_AllEis << " stage=" << r->m_StageId;
        ints("pages", r->m_Paginas, r->__sizem_Paginas);
        ints("eis", r->m_Eis, r->__sizem_Eis);
    } else if (auto *d = dynamic_cast<const mlx__DepositarPagina_Request *>(&request)) {
        out << "DepositarPagina page=" << d->m_IDPag << " keep=" << d->m_Revision << " layout=" << d->m_CheckoutLayout
            << " content=" << d->m_CheckoutContent;
        ints("pages", d->m_Paginas, d->__sizem_Paginas);
    } else if (auto *c = dynamic_cast<const mlx__CheckoutDocStyles_Request *>(&request)) {
        out << "CheckoutDocStyles ro=" << c->m_SoloLectura;
        ints("docs", c->m_Documents, c->__sizem_Documents);
    } else if (auto *b = dynamic_cast<const mlx__BookInDesign_Request *>(&request)) {
        out << "BookInDesign file=" << WideToUtf8(b->m_filename);
        // Each document becomes a field of its own in the order received: "--book 20:1 --book
        // 10:5,3" gives " doc20=1 doc10=5,3", which shows that the order of the options is kept.
        for (int i = 0; i < b->__sizem_InfoBookInDesign; ++i)
            ints(("doc" + std::to_string(b->m_InfoBookInDesign[i]->m_DocumentId)).c_str(),
                 b->m_InfoBookInDesign[i]->m_Pages, b->m_InfoBookInDesign[i]->__sizem_Pages);
    } else if (auto *v = dynamic_cast<const mlx__ShowDocumentVersion_Request *>(&request)) {
        out << "ShowDocumentVersion";
        // An entry is document, version, local flag and file name. Without a file name it ends in
        // a colon, as in "301:2:0:".
        for (int i = 0; i < v->__sizem_InfoShowVersionDoc; ++i) {
            const mlx__InfoShowVersionDoc &e = *v->m_InfoShowVersionDoc[i];
            out << ' ' << e.m_IdDocumento << ':' << e.m_VersionDocumento << ':' << e.m_LocalDocumento << ':'
                << WideToUtf8(e.m_filename);
        }
    } else if (auto *m = dynamic_cast<const mlx__ImportDocument_Request *>(&request)) {
        out << "ImportDocument name=" << WideToUtf8(m->m_NombreDoc) << " inst=" << m->m_idInstPub
            << " objfunc=" << m->mIdObjFunc << " template=" << m->m_asTemplate
            << " editor=" << m->m_createTernEditorDocument;
        // All five numbers of an entry are printed although --plan gives three, so "1:11:0" is
        // expected as "1:11:0:0:0" and the two others are checked to be zero.
        for (int i = 0; i < m->__sizem_InfoImportDoc; ++i) {
            const mlx__InfoImportDoc &e = *m->m_InfoImportDoc[i];
            out << " plan=" << e.m_NumPagDoc << ':' << e.m_idPagina << ':' << e.m_PosInsert << ':' << e.m_idDocument
                << ':' << e.m_nNumTintas;
        }
    } else if (dynamic_cast<const mlx__GetInfoCurDoc_Request *>(&request)) {
        out << "GetInfoCurDoc";
    } else if (dynamic_cast<const mlx__ClientCloseSession_Request *>(&request)) {
        out << "ClientCloseSession";
    } else {
        // A request type without a branch gives a line that no case expects, so it fails the
        // comparison.
        out << "other";
    }
    return out.str();
}

// The local service on a free loopback port with handlers that record each request
// and answer: GetInfoCurDoc with a document, CheckoutDocStyles with an error,
// ClientCloseSession with a warning.
class RecordingLocalService
{
  public:
    RecordingLocalService()
    {
        // The handlers are in place before the port is bound, so no request can arrive ahead of
        // them. The two last ones return the values the tests expect back as mUserID 17 and m-Hwnd
        // 77.
        LxMiniSSvrSetHandlers({[this](mlx__Command_Request &request, mlx__Command_Response &response) {
                                   {
                                       // The handler runs on the serving thread while the test
                                       // thread reads the list through Received(), so both take
                                       // the mutex. The inner block releases it before the answer
                                       // is filled.
                                       std::lock_guard<std::mutex> lock(mutex);
                                       received.push_back(DescribeRequest(request));
                                   }
                                   // The response type decides what is filled in. Kinds not named
                                   // here keep their response as it came, which is where the
                                   // expected "m-nSuccess -1" and "m-Hwnd 0" show up.
                                   if (auto *info = dynamic_cast<mlx__GetInfoCurDoc_Response *>(&response)) {
                                       info->m_NombreDoc = L"Front page.indd";
                                       info->m_NumPaginas = 4;
                                   }
                                   if (dynamic_cast<mlx__CheckoutDocStyles_Response *>(&response))
                                       response.SetError(34, L"Unable to open document. /tmp/s 9.indd");
                                   if (dynamic_cast<mlx__ClientCloseSession_Response *>(&response)) {
                                       // The resize has to come first: m_Warnings holds pointers,
                                       // and the next lines write through the first one.
                                       response.ResizeWarnings(1);
                                       response.m_Warnings[0]->m_Codigo = 3;
                                       response.m_Warnings[0]->m_Descripcion = L"Page 11 open";
                                   }
                               },
                               [] { return 17; }, [] { return 77; }});
        TernSoapSetIdentity(&service);
        service.bind_flags = SO_REUSEADDR;
        // Negative gSOAP timeouts are microseconds, so accept gives up after 0.1 seconds and the
        // loop can look at stop. Without a limit the destructor's join could wait for a client
        // that never comes.
        service.accept_timeout = -100000;
        // Positive, so seconds: a client that connects and sends nothing cannot hold the only
        // serving thread for good.
        service.recv_timeout = 5;
        // Port 0 asks the system for a free one. On failure port stays -1 and no thread is
        // started; the tests check port first.
        if (!soap_valid_socket(service.bind("127.0.0.1", 0, 100)))
            return;
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        // The system chose the port, so it is read back from the listening socket, in network byte
        // order.
        getsockname(service.master, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
        // Started last, in the constructor's body, when the mutex and the list declared after the
        // thread already exist.
        thread = std::thread([this] {
            while (!stop) {
                // A timeout also ends here and goes back to the test of stop.
                if (!soap_valid_socket(service.accept()))
                    continue;
                // Each connection is served on a copy with a context of its own, while service
                // keeps the listening socket. serve() runs on this same thread, so requests are
                // handled one after another.
                LxMiniSSvrService *copy = service.copy();
                copy->serve();
                delete copy;
            }
        });
    }
    ~RecordingLocalService()
    {
        // The order matters: stop ends the loop, join waits for a request still being served, and
        // only then are the handlers removed. They hold this object's address and are set through
        // a free function, so they must not outlive it.
        stop = true;
        if (thread.joinable())
            thread.join();
        LxMiniSSvrSetHandlers({});
    }
    std::vector<std::string> Received()
    {
        // The return value is copied while the lock is held, so the caller can go through it as
        // further requests arrive.
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    LxMiniSSvrService service;
    // Stays -1 unless the constructor could bind.
    int port = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> received;
};

// Puts the options every call needs ahead of the fields of its kind.
std::vector<std::string> CallArgs(const std::string &kind, int port, std::vector<std::string> fields)
{
    std::vector<std::string> args = {"--call", kind, "--local-port", std::to_string(port)};
    args.insert(args.end(), fields.begin(), fields.end());
    return args;
}

} // namespace

TEST(LocalCall, EveryKindSendsItsFieldsAndPrintsTheAnswer)
{
    RecordingLocalService local;
    ASSERT_GT(local.port, 0);

    // The rows also pin down how options are read: --layout and --readonly take no value, a
    // missing --page is sent as -1, and only the first colons of --version separate, so
    // "302:4:local:C:x.indd" keeps the file name "C:x.indd".
    struct Case
    {
        std::string kind;
        std::vector<std::string> fields;
        std::string received; // the request as the handler saw it; empty: no order
        std::string printed;
    } cases[] = {
        {"AreYouReady", {}, "", "AreYouReady: ok\nm-bReady true\nm-Hwnd 77\n"},
        {"RetirarPagina",
         {"--pages", "11,12", "--eis", "22", "--layout", "--readonly", "--all-eis", "--stage", "7"},
         "RetirarPagina ro=1 layout=1 content=0 all=1 stage=7 pages=11,12 eis=22",
         "RetirarPagina: ok\nm-nSuccess -1\nm-Hwnd 0\n"},
        {"DepositarPagina",
         {"--pages", "11,12", "--content", "--keep"},
         "DepositarPagina page=-1 keep=1 layout=0 content=1 pages=11,12",
         "DepositarPagina: ok\nm-nSuccess -1\nm-Hwnd 0\n"},
        {"DepositarPagina", {"--page", "5", "--layout", "--content"},
         "DepositarPagina page=5 keep=0 layout=1 content=1 pages=", "DepositarPagina: ok\nm-nSuccess -1\nm-Hwnd 0\n"},
        {"CheckoutDocStyles", {"--docs", "1,2", "--readonly"}, "CheckoutDocStyles ro=1 docs=1,2",
         "CheckoutDocStyles: m-Error 34 Unable to open document. /tmp/s 9.indd\nm-nSuccess -1\nm-Hwnd 0\n"},
        {"GetInfoCurDoc", {}, "GetInfoCurDoc", "GetInfoCurDoc: ok\nm-NombreDoc Front page.indd\nm-NumPaginas 4\n"},
        {"ImportDocument",
         {"--name", "Página 3.indd", "--inst", "40", "--objfunc", "3", "--template", "--editor", "--plan", "1:11:0",
          "--plan", "2:12:5"},
         "ImportDocument name=Página 3.indd inst=40 objfunc=3 template=1 editor=1 plan=1:11:0:0:0 plan=2:12:5:0:0",
         "ImportDocument: ok\n"},
        {"ShowDocumentVersion",
         {"--version", "301:2", "--version", "301:1:local:p301 v1.indd", "--version", "302:4:local:C:x.indd"},
         "ShowDocumentVersion 301:2:0: 301:1:1:p301 v1.indd 302:4:1:C:x.indd", "ShowDocumentVersion: ok\n"},
        {"BookInDesign", {"--file", "Daily", "--book", "20:1", "--book", "10:5,3"},
         "BookInDesign file=Daily doc20=1 doc10=5,3", "BookInDesign: ok\nm-nSuccess -1\nm-Hwnd 0\n"},
        {"ClientCloseSession", {}, "ClientCloseSession", "ClientCloseSession: ok\nm-Warnings 3 Page 11 open\n"},
        {"InicioCliente", {}, "", "InicioCliente: ok\n"},
        {"LoginInDesignUserID", {}, "", "LoginInDesignUserID: ok\nmUserID 17\n"},
    };
    for (const auto &c : cases) {
        // One service runs for all the cases and its list keeps growing, so each case is measured
        // against the count before it.
        const size_t before = local.Received().size();
        std::string out, err;
        // An answer that carries m-Error, as for CheckoutDocStyles, is still a completed call with
        // status 0.
        EXPECT_EQ(ternpeers::RunLocalCall(CallArgs(c.kind, local.port, c.fields), out, err), 0) << c.kind << err;
        EXPECT_EQ(out, c.printed) << c.kind;
        EXPECT_EQ(err, "") << c.kind;
        // No waiting is needed: the handler records the request before the answer it fills goes
        // back to the caller.
        const std::vector<std::string> received = local.Received();
        if (c.received.empty()) {
            EXPECT_EQ(received.size(), before) << c.kind;
        } else {
            // Asserted, because back() would otherwise read an earlier case's request or an empty
            // list.
            ASSERT_EQ(received.size(), before + 1) << c.kind;
            EXPECT_EQ(received.back(), c.received);
        }
    }
}

TEST(LocalCall, TheProgramPrintsTheAnswerAndExitsWithTheStatus)
{
    RecordingLocalService local;
    ASSERT_GT(local.port, 0);
    struct Case
    {
        std::string options;
        // Compared as the beginning of the output, so a case may give just the first line.
        std::string printed; // stdout
        int status;
    } cases[] = {
        {"--call LoginInDesignUserID --local-port " + std::to_string(local.port), "LoginInDesignUserID: ok\nmUserID 17\n",
         0},
        {"--call DepositarPagina --local-port " + std::to_string(local.port) + " --page 11", "DepositarPagina: ok\n", 0},
        {"--call DepositarPagina --local-port " + std::to_string(local.port) + " --docs 1", "", 2},
    };
    for (const auto &c : cases) {
        // A program that hangs is ended after 20 seconds with the status 124 of timeout, which no
        // case expects. The error text is dropped since only standard output and the status are
        // checked.
        const std::string command =
            "timeout 20 " + std::string(TERN_BINARY_DIR) + "/bin/desktop-standin " + c.options + " 2>/dev/null";
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[256];
        // Read to the end before pclose, so the program can write everything and finish by itself.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        const int status = pclose(pipe);
        // The exit status has a meaning only if the process ended by exiting, not by a signal.
        ASSERT_TRUE(WIFEXITED(status)) << c.options;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.options;
        EXPECT_EQ(out.substr(0, c.printed.size()), c.printed) << c.options;
        // The comparison above passes for any output when nothing is expected, so silence needs
        // this test of its own.
        if (c.printed.empty()) {
            EXPECT_EQ(out, "");
        }
    }
}

TEST(LocalCall, BadOptionsAreRefusedAndAFailedCallIsNotZero)
{
    // Status 2 stands for refused options and 1 for a failed call, so these rows show that the
    // call was given up before connecting to 10357. --plan is tried with two numbers and with
    // four, one on either side of the three it takes.
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--local-port", "10357"}, "missing --call KIND"},
        {{"--call", "AreYouReady"}, "missing --local-port N"},
        {{"--call", "AreYouReady", "--local-port", "0"}, "bad value for --local-port"},
        {{"--call", "DeshacerRetirarPagina", "--local-port", "10357"}, "unknown kind: DeshacerRetirarPagina"},
        {{"--call", "RetirarPagina", "--local-port", "10357", "--pagez", "1"}, "unknown option: --pagez"},
        {{"--call", "RetirarPagina", "--local-port", "10357", "--pages"}, "missing value for --pages"},
        {{"--call", "RetirarPagina", "--local-port", "10357", "--pages", "11,x"}, "bad value for --pages"},
        {{"--call", "RetirarPagina", "--local-port", "10357", "--stage", "1", "--stage", "2"}, "--stage given twice"},
        {{"--call", "GetInfoCurDoc", "--local-port", "10357", "--pages", "1"},
         "--pages is not a field of GetInfoCurDoc"},
        {{"--call", "BookInDesign", "--local-port", "10357", "--book", "20"}, "bad value for --book"},
        {{"--call", "ShowDocumentVersion", "--local-port", "10357", "--version", "301:2:remote:x"},
         "bad value for --version"},
        {{"--call", "ImportDocument", "--local-port", "10357", "--plan", "1:2"}, "bad value for --plan"},
        {{"--call", "ImportDocument", "--local-port", "10357", "--plan", "1:2:3:4"}, "bad value for --plan"},
    };
    for (const auto &c : cases) {
        std::string out, err;
        EXPECT_EQ(ternpeers::RunLocalCall(c.args, out, err), 2) << c.message;
        EXPECT_EQ(out, "");
        // The message may be only a part of the error text.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }

    // Nobody listens on the port: the SOAP call fails with its fault text.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    // The port is left at zero, so bind picks a free one and getsockname tells which. The socket
    // never listens and is closed before the call.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), len), 0);
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    close(fd);
    std::string out, err;
    // The options are in order here, so the failure is the call's own: status 1, nothing on the
    // output and the fault text in err.
    EXPECT_EQ(ternpeers::RunLocalCall(CallArgs("AreYouReady", ntohs(addr.sin_port), {}), out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("connect"), std::string::npos) << err;
}
