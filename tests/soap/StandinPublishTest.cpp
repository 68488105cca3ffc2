// The editorial stand-in's record of EI contents and, as a program in demo mode, the
// publication of another user's version on SIGUSR1 through the push channel.
#include "EditorialStandin.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "soapLxSSvrProxy.h"
#include "soapLxSSvrService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = boost::filesystem;
using namespace std::chrono_literals;

// A request whose list at `slot` holds one EI record (id, content in field 13) per entry.
ovs__CRequest *NewEiRequest(int command, size_t slot, const std::vector<std::pair<int, std::string>> &eis)
{
    auto *request = new ovs__CRequest();
    request->mCommandType = command;
    request->mParams = new ovs__array(); // the request deletes it
    request->mParams->Resize(static_cast<int>(slot) + 1);
    ovs__array *list = request->mParams->GetOrCreateArrayAt(slot);
    list->Resize(static_cast<int>(eis.size()));
    for (size_t i = 0; i < eis.size(); ++i) {
        ovs__array *ei = list->GetOrCreateArrayAt(i);
        ei->Resize(22);
        ei->SetIntAt(0, eis[i].first);
        ei->SetBinaryAt(13, reinterpret_cast<const unsigned char *>(eis[i].second.data()),
                        static_cast<int>(eis[i].second.size()));
        ei->FillEmpty(); // unset fields go out as empty items, not as the list's end
    }
    request->mParams->FillEmpty();
    return request;
}

int XmllintNoout(const fs::path &file)
{
    const int status = std::system(("xmllint --noout '" + file.string() + "' 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program's standard output, read line by line with a bound on each wait.
class OutputLines
{
  public:
    explicit OutputLines(int fd) : mFd(fd) {}
    ~OutputLines() { ::close(mFd); }
    // The next line starting with `prefix` (earlier lines are skipped); empty when none
    // comes within `timeout` or the output ends.
    std::string Next(const std::string &prefix, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (size_t end; (end = mBuffer.find('\n')) != std::string::npos;) {
                std::string line = mBuffer.substr(0, end);
                mBuffer.erase(0, end + 1);
                if (line.rfind(prefix, 0) == 0)
                    return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{mFd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char chunk[512];
            const ssize_t n = ::read(mFd, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            mBuffer.append(chunk, static_cast<size_t>(n));
        }
    }

  private:
    int mFd;
    std::string mBuffer;
};

// The client's end of the push channel: answers the stand-in's calls on the connection
// that clientConnect kept.
class PushClient : public LxSSvrService
{
  public:
    explicit PushClient(const struct soap &connection) : LxSSvrService(connection) {}
    int testConnection(struct nslx__testConnectionResponse &r) override
    {
        r.value = 1;
        return SOAP_OK;
    }
    int messageCheckin(int servDocId, struct nslx__messageCheckinResponse *) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCheckins.push_back(servDocId);
        return SOAP_OK;
    }
    std::vector<int> Checkins()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCheckins;
    }

  private:
    std::mutex mMutex;
    std::vector<int> mCheckins;
};

// The stand-in program in demo mode with its standard output, and the push channel a test
// opens to it; stopped (SIGTERM, bounded) however the test ends.
class DemoStandinProcess
{
  public:
    DemoStandinProcess(const std::string &record)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string program = std::string(TERN_BINARY_DIR) + "/bin/editorial-standin";
        const std::string demo = std::string(TERN_BINARY_DIR) + "/demo";
        mPid = fork();
        if (mPid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            execl(program.c_str(), program.c_str(), "--port", "0", "--record", record.c_str(), "--demo", demo.c_str(),
                  static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        mOut = std::make_unique<OutputLines>(fds[0]);
    }
    ~DemoStandinProcess()
    {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            int status = 0;
            if (!terntest::WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) != 0; }, 10s)) {
                kill(mPid, SIGKILL);
                waitpid(mPid, &status, 0);
                ADD_FAILURE() << "the stand-in did not stop on SIGTERM";
            }
        }
        if (mPushThread.joinable())
            mPushThread.join(); // the channel ends with the stand-in
        if (mPush)
            mPush->destroy();
    }
    pid_t Pid() const { return mPid; }
    OutputLines &Out() { return *mOut; }
    // Opens the push channel of `session` at `endpoint`, served on a thread; false when refused.
    bool OpenPushChannel(const std::string &endpoint, int session)
    {
        LxSSvrProxy proxy(SOAP_IO_KEEPALIVE, SOAP_IO_KEEPALIVE);
        nslx__clientConnectResponse r{};
        // The stand-in pushes right behind the answer: the answer is read byte by byte, so
        // that the pushed bytes stay on the socket for the push client.
        sRuntimeReceive = proxy.frecv;
        proxy.frecv = ReceiveOneByte;
        const bool connected = proxy.clientConnect(endpoint.c_str(), nullptr, session, r) == SOAP_OK;
        proxy.frecv = sRuntimeReceive;
        if (connected) {
            mPush = std::make_unique<PushClient>(*static_cast<struct soap *>(&proxy));
            proxy.socket = SOAP_INVALID_SOCKET; // the push client's now
            mPush->recv_timeout = 60;
            mPushThread = std::thread([this] { (void)mPush->serve(); });
        }
        proxy.destroy();
        return connected;
    }
    PushClient *Push() { return mPush.get(); }

  private:
    static size_t ReceiveOneByte(struct soap *soap, char *buffer, size_t length)
    {
        return sRuntimeReceive(soap, buffer, length < 1 ? length : 1);
    }
    static inline size_t (*sRuntimeReceive)(struct soap *, char *, size_t) = nullptr;

    pid_t mPid = -1;
    std::unique_ptr<OutputLines> mOut;
    std::unique_ptr<PushClient> mPush;
    std::thread mPushThread;
};

// One demo-mode command in `session` (0 before login); its data, read by `read` while the
// answer lives; false when the call fails.
bool Call(const std::string &endpoint, int session, int command, const std::function<void(ovs__array &)> &params,
          const std::function<void(const ovs__array &)> &read)
{
    ovs__CRequest request;
    request.mCommandType = command;
    request.mIdSesion = session;
    request.mParams = new ovs__array(); // the request deletes it
    params(*request.mParams);
    request.mParams->FillEmpty();
    LxSSvrProxy proxy(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
    proxy.soap_header(static_cast<unsigned>(session), false, 5);
    nslx__ExecCommandResponse r{};
    const bool ok = proxy.ExecCommand(endpoint.c_str(), nullptr, &request, r) == SOAP_OK && r.data &&
                    !r.data->mError && r.data->mData;
    if (ok)
        read(*r.data->mData);
    proxy.destroy();
    return ok;
}

} // namespace

// Check-in (50) and put (180) leave each EI's content in the record folder as ei-<id>.xml.
TEST(StandinPublish, RecordKeepsTheEiContentsOfCheckInAndPut)
{
    terntest::TempHome home;
    const fs::path record = home.Path() / "record";
    ternpeers::EditorialStandin standin(record.string());
    const int port = standin.Start(0);
    ASSERT_GT(port, 0);
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    const std::string content21 = "<?xml version=\"1.0\"?>\n<NEWS nodeid=\"1\"><BODY nodeid=\"3\">Tuesday</BODY></NEWS>";
    const std::string content22 = "<NEWS nodeid=\"1\"><BODY nodeid=\"3\">Caption</BODY></NEWS>";
    struct Case {
        int command;
        size_t slot;
        std::vector<std::pair<int, std::string>> eis;
    };
    for (const Case &c : {Case{50, 10, {{21, content21}, {22, content22}}}, Case{180, 1, {{23, content22}}}}) {
        SCOPED_TRACE(c.command);
        std::unique_ptr<ovs__CRequest> request(NewEiRequest(c.command, c.slot, c.eis));
        LxSSvrProxy proxy(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
        nslx__ExecCommandResponse r{};
        EXPECT_EQ(proxy.ExecCommand(endpoint.c_str(), nullptr, request.get(), r), SOAP_OK);
        proxy.destroy();
        for (const auto &[id, content] : c.eis) {
            const fs::path file = record / ("ei-" + std::to_string(id) + ".xml");
            EXPECT_EQ(terntest::ReadAll(file), content) << id;
            EXPECT_EQ(XmllintNoout(file), 0) << id;
        }
    }
    standin.Stop();
}

// SIGUSR1 moves document 301 to its prepared version 2, pushes messageCheckin(301) to the
// client on its push channel and prints the line the run waits for; the store then tells
// version 2.
TEST(StandinPublish, SigusrPublishesTheNextVersionThroughThePushChannel)
{
    terntest::TempHome home;
    DemoStandinProcess standin((home.Path() / "record").string());
    ASSERT_GT(standin.Pid(), 0);
    const std::string portLine = standin.Out().Next("port ", 30s);
    ASSERT_FALSE(portLine.empty());
    const std::string endpoint = "http://127.0.0.1:" + portLine.substr(5);
    int session = 0;
    ASSERT_TRUE(Call(
        endpoint, 0, 58,
        [](ovs__array &p) {
            p.Resize(5);
            p.SetStringAt(2, L"demo");
            p.SetStringAt(3, L"demo");
            p.SetIntAt(4, 0);
        },
        [&](const ovs__array &data) { session = data.GetIntAt(0); }));
    ASSERT_TRUE(standin.OpenPushChannel(endpoint, session));
    EXPECT_EQ(standin.Out().Next("push channel of session", 30s),
              "push channel of session " + std::to_string(session) + ": testConnection answered 1");

    kill(standin.Pid(), SIGUSR1);
    EXPECT_EQ(standin.Out().Next("published", 30s), "published document 301 version 2; messageCheckin answered 1");
    EXPECT_EQ(standin.Push()->Checkins(), std::vector<int>{301});
    int version = 0;
    EXPECT_TRUE(Call(
        endpoint, session, 286,
        [](ovs__array &p) {
            p.Resize(1);
            p.SetIntAt(0, 301);
        },
        [&](const ovs__array &data) { version = data.GetIntAt(2); }));
    EXPECT_EQ(version, 2);
}
