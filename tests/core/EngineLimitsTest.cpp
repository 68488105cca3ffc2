// The listening engine under hostile load: time-outs, the connection cap, malformed
// and over-size requests, and running out of descriptors.
#include "OwnProcess.h"
#include "TernEngine.h"
#include "TernEngineIdleTask.h"
#include "TernListeningEngine.h"
#include "soapLxEngineProxy.h"
#include "WaitUntil.h"
#include "Loopback.h"
#include "ReadAll.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <zlib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A job that answers once the test runs it.
class WaitingJob : public SoapCommand, public SoapCommandEng {
public:
    explicit WaitingJob(ovs__CRequest* request)
        : SoapCommand(request->mCommandType, request), SoapCommandEng(static_cast<SoapCommand&>(*this))
    {
    }
    void Execute() override {}
};

// The command whose job cannot be made: its allocation fails on the connection thread.
constexpr int kOutOfMemoryCommand = 901;

SoapCommandEng* Factory(ovs__CRequest* request)
{
    if (request->mCommandType == kOutOfMemoryCommand) throw std::bad_alloc();
    return request->mCommandType == 900 ? new WaitingJob(request) : nullptr;
}

struct Engine {
    explicit Engine(int timeoutMs, int maxConnections = TernEngineSettings::kEngineMaxConnections,
                    uint64_t maxBytes = TernServeLimits::kMaxMessageBytes,
                    std::shared_ptr<TernServeBudget> budget = nullptr)
        : engine(Settings(timeoutMs, maxConnections, maxBytes, std::move(budget)), queue, Factory)
    {
        engine.Start();
        EXPECT_TRUE(terntest::WaitUntil([&] { return engine.BindDone(); }, 10s)) << "the engine never bound";
    }
    static TernEngineSettings Settings(int timeoutMs, int maxConnections, uint64_t maxBytes,
                                       std::shared_ptr<TernServeBudget> budget)
    {
        TernEngineSettings s;
        s.listening = true;
        s.host = "127.0.0.1";
        s.serverHost = L"127.0.0.1";
        s.maxConnections = maxConnections;
        s.limits.timeoutMs = timeoutMs;
        s.limits.maxMessageBytes = maxBytes;
        s.limits.budget = std::move(budget);
        return s;
    }
    int Port() const { return engine.ListeningPort(); }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(Port()); }
    TernEngineCommangManager queue;
    TernEngine engine;
};

// The answer's status of one request on its own connection (SOAP_OK when answered).
int Call(const std::string& endpoint, int commandType)
{
    LxEngineProxy proxy(endpoint.c_str(), SOAP_C_UTFSTRING);
    proxy.recv_timeout = 10;
    proxy.send_timeout = 10;
    proxy.connect_timeout = 10;
    ovs__CRequest request;
    request.mCommandType = commandType;
    ide__EngineExecCommandResponse response;
    const int status = proxy.EngineExecCommand(&request, response);
    proxy.destroy();
    return status;
}

// The bytes of an engine request as the proxy writes them.
std::string RequestBytes(int commandType, bool compressedAnswer = false, const std::wstring& text = {})
{
    LxEngineProxy proxy("http://127.0.0.1:9", SOAP_C_UTFSTRING);
    std::string out;
    proxy.user = &out;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return {};
    static thread_local int openedSocket; // requests are made on several threads at once
    openedSocket = pair[0];
    proxy.fopen = [](struct soap*, const char*, const char*, int) -> SOAP_SOCKET { return openedSocket; };
    proxy.fsend = [](struct soap* s, const char* d, size_t n) {
        static_cast<std::string*>(s->user)->append(d, n);
        return SOAP_OK;
    };
    proxy.frecv = [](struct soap*, char*, size_t) -> size_t { return 0; };
    if (compressedAnswer) {
        proxy.soap_header(1, true, 1);
        soap_set_omode(&proxy, SOAP_IO_KEEPALIVE); // the connection stays open for the next request
    }
    ovs__CRequest request;
    request.mCommandType = commandType;
    if (!text.empty()) {
        request.mParams = new ovs__array(); // the request deletes it
        request.mParams->Resize(1);
        request.mParams->SetStringAt(0, text);
    }
    ide__EngineExecCommandResponse response;
    static_cast<void>(proxy.EngineExecCommand(&request, response)); // fails at the answer
    proxy.destroy();
    ::close(pair[1]);
    return out;
}

int Connect(int port) { return terntest::ConnectLoopback(port); }

void SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return; // the engine closed: what it answered is read next
        done += static_cast<size_t>(n);
    }
}

// What the peer sent until it closed, or until `bound`; `closed` tells which.
std::string ReadUntilClosed(int fd, std::chrono::milliseconds bound, bool& closed)
{
    std::string got;
    closed = false;
    const auto end = Clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return got;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed = true;
            return got;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
}

bool IsErrorAnswer(const std::string& answer)
{
    return answer.rfind("HTTP/1.1 4", 0) == 0 || answer.rfind("HTTP/1.1 5", 0) == 0;
}

std::string Deflated(const std::string& data)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY); // gzip framing
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Post(const std::string& body, const std::string& extraHeaders = {})
{
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

// Each malformed request is answered with an error status at once, or its connection
// is closed at the time-out; it never stays open. The engine answers normally after.
TEST(EngineLimits, MalformedRequestsAreAnsweredOrClosed)
{
    Engine e(1000);
    ASSERT_GT(e.Port(), 0);
    const std::string valid = RequestBytes(555);
    const std::string envelope = valid.substr(valid.find("\r\n\r\n") + 4);
    ASSERT_FALSE(envelope.empty());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"non-XML body", Post("this is not XML at all")},
        {"truncated envelope with its own length", Post(envelope.substr(0, envelope.size() / 2))},
        {"body shorter than its Content-Length",
         "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nContent-Length: 5000\r\n\r\n" +
             envelope.substr(0, envelope.size() / 2)},
        {"garbage method", "FROB / HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"HTTP/0.9 request line", "GET /\r\n"},
        {"chunked, negative size",
         "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n-10\r\n<a/>\r\n"},
        {"chunked, short chunk",
         "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" +
             envelope.substr(0, 40)},
        {"chunked, no terminator", "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nTransfer-Encoding: "
                                   "chunked\r\n\r\n10\r\n0123456789abcdef\r\n"},
        {"gzip garbage", Post(std::string("\x1f\x8b\x08\x00garbage-garbage-garbage", 27), "Content-Encoding: gzip\r\n")},
    };
    for (const auto& c : cases) {
        int fd = Connect(e.Port());
        ASSERT_GE(fd, 0) << c.name;
        SendAll(fd, c.bytes);
        bool closed = false;
        const std::string answer = ReadUntilClosed(fd, 5s, closed);
        ::close(fd);
        EXPECT_TRUE(closed) << c.name << ": the connection stayed open";
        if (!answer.empty()) {
            EXPECT_TRUE(IsErrorAnswer(answer)) << c.name << ": " << answer.substr(0, 80);
            EXPECT_NE(answer.find("Fault"), std::string::npos) << c.name << ": " << answer.substr(0, 200);
        }
    }
    EXPECT_EQ(Call(e.Endpoint(), 555), SOAP_OK);
}

// An idle connection, and one that sends its request a byte at a time, are closed
// at the time-out; a job that runs longer than it still gets its answer out.
TEST(EngineLimits, TimeOutCutsSlowPeersButNeverAQueuedJob)
{
    Engine e(1000);
    int idle = Connect(e.Port());
    int slow = Connect(e.Port());
    ASSERT_GE(idle, 0);
    ASSERT_GE(slow, 0);
    const std::string request = RequestBytes(555);
    bool slowClosed = false;
    const auto start = Clock::now();
    for (size_t i = 0; i < request.size() && Clock::now() - start < 10s; ++i) {
        if (::send(slow, request.data() + i, 1, MSG_NOSIGNAL) != 1) {
            slowClosed = true;
            break;
        }
        pollfd p{slow, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) { // the engine closed it
            char b;
            slowClosed = ::recv(slow, &b, 1, 0) <= 0;
            if (slowClosed) break;
        }
    }
    EXPECT_TRUE(slowClosed) << "a request sent a byte every 200 ms was held for 10 s";
    bool idleClosed = false;
    static_cast<void>(ReadUntilClosed(idle, 5s, idleClosed));
    EXPECT_TRUE(idleClosed);
    ::close(idle);
    ::close(slow);

    // The job waits in the queue for twice the time-out before it runs.
    auto answer = std::async(std::launch::async, [&] { return Call(e.Endpoint(), 900); });
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(terntest::WaitUntil([&] { return TernRunQueuedJob(e.queue); }, 10s));
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(answer.get(), SOAP_OK);
}

// Over the connection cap, a new connection takes the place of one that holds it without
// a request: an idle one first, then one trickling its request; with every place serving
// a request, it is closed at once.
TEST(EngineLimits, ConnectionsOverTheCapCloseAPlaceHolderOrAreClosed)
{
    Engine e(10000, 2);
    const int idle = Connect(e.Port());
    const int trickling = Connect(e.Port());
    ASSERT_GE(idle, 0);
    ASSERT_GE(trickling, 0);
    SendAll(trickling, "POST / HTTP/1.1\r\n"); // a request that never ends
    auto closedByEngine = [](int fd) {
        bool closed = false;
        static_cast<void>(ReadUntilClosed(fd, 5s, closed));
        return closed;
    };
    auto call = [&] {
        return terntest::WaitUntil([&] { return Call(e.Endpoint(), 555) == SOAP_OK; }, terntest::kStuckBound);
    };
    // Both jobs' requests are read and wait for their jobs: taken off the queue meanwhile.
    std::vector<std::future<int>> jobs;
    std::vector<SoapCommandEng*> taken;
    // Left by an early return, the taken jobs and those still queued are run, or the
    // engine's connection threads and the callers would wait for them for ever.
    struct RunLeftJobs {
        Engine& e;
        std::vector<SoapCommandEng*>& taken;
        ~RunLeftJobs()
        {
            for (SoapCommandEng* job : taken)
                if (e.queue.EnqueueCommand(job)) static_cast<void>(TernRunQueuedJob(e.queue));
            while (TernRunQueuedJob(e.queue)) {
            }
        }
    } runLeftJobs{e, taken};
    auto startJob = [&] {
        // Refused at once while the last call's connection still gives up its place (its
        // thread not yet past the answer): the job is sent again.
        jobs.push_back(std::async(std::launch::async, [&] {
            int status = SOAP_EOF;
            static_cast<void>(terntest::AwaitState([&] {
                status = Call(e.Endpoint(), 900);
                return status != SOAP_EOF && status != SOAP_TCP_ERROR;
            }));
            return status;
        }));
        return terntest::AwaitState([&] {
            if (SoapCommandEng* job = e.queue.DequeueCommand()) taken.push_back(job);
            return taken.size() == jobs.size();
        });
    };

    EXPECT_TRUE(call());
    EXPECT_TRUE(closedByEngine(idle)) << "an idle connection kept its place";
    pollfd p{trickling, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "the trickling connection went before the idle one";
    ASSERT_TRUE(startJob());
    EXPECT_TRUE(call());
    EXPECT_TRUE(closedByEngine(trickling)) << "a trickling connection kept its place";
    ASSERT_TRUE(startJob());

    const int extra = Connect(e.Port());
    ASSERT_GE(extra, 0);
    EXPECT_TRUE(closedByEngine(extra)) << "a third connection was held while both places served jobs";
    for (int fd : {idle, trickling, extra})
        ::close(fd);
    while (!taken.empty()) {
        SoapCommandEng* job = taken.front();
        taken.erase(taken.begin());
        ASSERT_TRUE(e.queue.EnqueueCommand(job));
        EXPECT_TRUE(TernRunQueuedJob(e.queue));
    }
    for (auto& job : jobs) {
        ASSERT_EQ(job.wait_for(60s), std::future_status::ready);
        EXPECT_EQ(job.get(), SOAP_OK);
    }
}

// A message over the bound, plain or as a compression bomb, is refused before it is
// read whole; a normal one still passes.
TEST(EngineLimits, OverSizeRequestsAreRefused)
{
    constexpr uint64_t kBound = 1 << 20;
    Engine e(5000, TernEngineSettings::kEngineMaxConnections, kBound);
    const std::string big = RequestBytes(555, false, std::wstring(4 << 20, L'x'));
    std::string bomb = RequestBytes(555);
    {
        // The same request with a 64 MB string, gzip-compressed to a few kilobytes.
        const std::string body = RequestBytes(555, false, std::wstring(1, L'Q'));
        const std::string envelope = body.substr(body.find("\r\n\r\n") + 4);
        const size_t at = envelope.find('Q');
        ASSERT_NE(at, std::string::npos);
        const std::string inflated = envelope.substr(0, at) + std::string(64 << 20, 'Q') + envelope.substr(at + 1);
        bomb = Post(Deflated(inflated), "Content-Encoding: gzip\r\n");
        EXPECT_LT(bomb.size(), 1u << 20);
    }
    for (const std::string* request : std::vector<const std::string*>{&big, &bomb}) {
        int fd = Connect(e.Port());
        ASSERT_GE(fd, 0);
        std::thread writer([&] { SendAll(fd, *request); });
        bool closed = false;
        const std::string answer = ReadUntilClosed(fd, 10s, closed);
        ::shutdown(fd, SHUT_RDWR);
        writer.join();
        ::close(fd);
        EXPECT_TRUE(closed);
        if (!answer.empty()) {
            EXPECT_TRUE(IsErrorAnswer(answer)) << answer.substr(0, 80);
        }
    }
    EXPECT_EQ(Call(e.Endpoint(), 555), SOAP_OK);
}

// Threads started while it lives (std::thread included) get `bytes` of stack.
class ScopedThreadStack {
public:
    explicit ScopedThreadStack(size_t bytes)
    {
        mSaved = ::pthread_getattr_default_np(&mOld) == 0;
        pthread_attr_t attr;
        ::pthread_attr_init(&attr);
        ::pthread_attr_setstacksize(&attr, bytes);
        EXPECT_EQ(::pthread_setattr_default_np(&attr), 0);
        ::pthread_attr_destroy(&attr);
    }
    ~ScopedThreadStack()
    {
        if (!mSaved) return;
        ::pthread_setattr_default_np(&mOld);
        ::pthread_attr_destroy(&mOld);
    }
    ScopedThreadStack(const ScopedThreadStack&) = delete;
    ScopedThreadStack& operator=(const ScopedThreadStack&) = delete;

private:
    pthread_attr_t mOld{};
    bool mSaved = false;
};

// A request whose parameters nest arrays past the runtime's nesting limit is answered
// with a fault; one with a long run of self-closing arrays (each an empty array), or
// with arrays nested 9,000 deep that carry ids and sizes, is read and answered. The
// engine's connection threads, on a stack far smaller than such nesting takes when each
// level is a call, survive them all and keep serving.
TEST(EngineLimits, HostileArraysAreAnsweredAndTheEngineKeepsServing)
{
#if !defined(__SANITIZE_THREAD__)
    // The thread sanitizer's runtime cannot start threads on a lowered default stack
    // (thread creation fails with EINVAL); the other builds check the reader on it.
    const ScopedThreadStack smallStacks(512 * 1024);
#endif
    Engine e(5000);
    ASSERT_GT(e.Port(), 0);
    const std::string valid = RequestBytes(555, false, L"marker");
    const std::string envelope = valid.substr(valid.find("\r\n\r\n") + 4);
    const size_t marker = envelope.find(">marker<");
    ASSERT_NE(marker, std::string::npos) << envelope;
    const size_t from = envelope.rfind("<item", marker), to = envelope.find("</item>", marker) + 7;
    auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    std::string attributed;
    for (int level = 0; level < 9000; ++level)
        attributed += "<item xsi:type=\"ovs:array\" SOAP-ENC:id=\"a" + std::to_string(level) +
                      "\" SOAP-ENC:arraySize=\"1\">";
    attributed += repeated("</item>", 9000);
    const struct {
        const char* name;
        std::string items;
        bool fault;
    } cases[] = {
        {"nesting past the limit", repeated("<item xsi:type=\"ovs:array\">", 12000) + repeated("</item>", 12000), true},
        {"arrays with ids and sizes 9,000 deep", attributed, false},
        {"60,000 self-closing arrays", repeated("<item xsi:type=\"ovs:array\"/>", 60000), false},
    };
    for (const auto& c : cases) {
        const std::string body = envelope.substr(0, from) + c.items + envelope.substr(to);
        int fd = Connect(e.Port());
        ASSERT_GE(fd, 0) << c.name;
        std::thread writer([&] { SendAll(fd, Post(body, "Connection: close\r\n")); });
        bool closed = false;
        const std::string answer = ReadUntilClosed(fd, 30s, closed);
        writer.join();
        ::close(fd);
        EXPECT_TRUE(closed) << c.name;
        EXPECT_EQ(IsErrorAnswer(answer), c.fault) << c.name << ": " << answer.substr(0, 80);
        EXPECT_EQ(answer.find("Fault") != std::string::npos, c.fault) << c.name << ": " << answer.substr(0, 400);
    }
    EXPECT_EQ(Call(e.Endpoint(), 555), SOAP_OK);
}

// A request that runs its connection thread out of memory is answered with the
// out-of-memory fault and its connection closed; the engine goes on serving, and a job
// queued from another connection meanwhile still runs and is answered.
TEST(EngineLimits, OutOfMemoryOnAConnectionEndsOnlyThatRequest)
{
    Engine e(5000);
    ASSERT_GT(e.Port(), 0);
    auto queued = std::async(std::launch::async, [&] { return Call(e.Endpoint(), 900); });
    for (int round = 0; round < 2; ++round) { // the second finds the engine as the first left it
        int fd = Connect(e.Port());
        ASSERT_GE(fd, 0);
        SendAll(fd, RequestBytes(kOutOfMemoryCommand));
        bool closed = false;
        const std::string answer = ReadUntilClosed(fd, 30s, closed);
        ::close(fd);
        EXPECT_TRUE(closed) << round;
        EXPECT_TRUE(IsErrorAnswer(answer)) << answer.substr(0, 80);
        EXPECT_NE(answer.find("Out of memory"), std::string::npos) << answer.substr(0, 600);
    }
    EXPECT_TRUE(terntest::WaitUntil([&] { return TernRunQueuedJob(e.queue); }, 60s));
    ASSERT_EQ(queued.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(queued.get(), SOAP_OK);
    EXPECT_EQ(Call(e.Endpoint(), 555), SOAP_OK);
}

// After an answer with a compressed body, the next answers on the connection (a
// HEAD, an error) start with a plain status line.
TEST(EngineLimits, AnswersAfterACompressedOneStartPlain)
{
    Engine e(2000);
    int fd = Connect(e.Port());
    ASSERT_GE(fd, 0);
    SendAll(fd, RequestBytes(555, true) + "HEAD / HTTP/1.1\r\nHost: x\r\n\r\n");
    bool closed = false;
    const std::string answer = ReadUntilClosed(fd, 5s, closed);
    ::close(fd);
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 80);
    const size_t second = answer.find("HTTP/1.1 ", 1);
    EXPECT_NE(second, std::string::npos) << "the second answer's status line is missing or compressed:\n" << answer;
}

namespace {

// The text of each log file of this HOME, by file (other processes of the run log
// beside this one).
std::map<std::string, std::string> ReadLogs()
{
    std::map<std::string, std::string> all;
    const char* home = std::getenv("HOME");
    const boost::filesystem::path folder = boost::filesystem::path(home ? home : ".") / "TernLogs";
    if (!boost::filesystem::exists(folder)) return all;
    for (auto& f : boost::filesystem::directory_iterator(folder)) all[f.path().string()] = terntest::ReadAll(f.path());
    return all;
}

// What the log files gained since `before`.
std::string AddedSince(const std::map<std::string, std::string>& before)
{
    std::string added;
    for (const auto& [file, text] : ReadLogs()) {
        const auto old = before.find(file);
        const size_t from = old == before.end() ? 0 : std::min(old->second.size(), text.size());
        added += text.substr(from);
    }
    return added;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

} // namespace

// With 64 descriptors and 100 idle connections held for 3 s, the failed accepts are
// logged at most once a second with their count, and a normal request is answered.
TEST(EngineLimits, OutOfDescriptorsBacksOffAndLogsOncePerInterval)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' own checks open descriptors (a pipe to probe memory), so at
    // the lowered limit they report errors of their own.
    GTEST_SKIP() << "needs descriptors the sanitizer runtime takes";
#endif
    if (!terntest::InOwnProcess()) return;
    Engine e(5000); // the idle connections hold their descriptors while the clients last
    const int port = e.Port();
    ASSERT_GT(port, 0);
    const auto before = ReadLogs();

    // The limit is lowered before the clients connect, so the engine cannot have
    // accepted them all while it was still high.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const auto start = Clock::now();

    const pid_t clients = ::fork();
    ASSERT_GE(clients, 0);
    if (clients == 0) {
        // Only system calls here: the parent has threads. The clients need their 100.
        static_cast<void>(::setrlimit(RLIMIT_NOFILE, &old));
        int fds[100];
        for (int& fd : fds) {
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(static_cast<uint16_t>(port));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd >= 0) static_cast<void>(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        }
        ::sleep(3);
        ::_exit(0);
    }

    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(terntest::WaitUntil([&] { return Call(e.Endpoint(), 555) == SOAP_OK; }, 20s))
        << "no normal request was answered";
    int status = 0;
    EXPECT_TRUE(terntest::WaitUntil([&] { return ::waitpid(clients, &status, WNOHANG) == clients; }, 20s));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    const std::string added = AddedSince(before);
    const auto lines = LinesWith(added, "Too many open files");
    ASSERT_FALSE(lines.empty()) << "the descriptor limit was never reached:\n" << added.substr(0, 3000);
    EXPECT_LE(static_cast<double>(lines.size()), seconds + 1.0) << added.substr(0, 2000);
    long long failures = 0;
    for (const auto& line : lines) {
        const size_t open = line.rfind(" (");
        failures += open == std::string::npos ? 1 : std::atoll(line.c_str() + open + 2);
    }
    // With a 100 ms pause after each failure, the count stays near ten a second.
    EXPECT_LE(static_cast<double>(failures), seconds * 1000.0 / TernListeningEngine::kAcceptBackoffMs * 2 + 10)
        << added.substr(0, 2000);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("times in the last"), std::string::npos) << lines[i];
}

namespace {

// Peak resident memory of this process so far, in bytes.
uint64_t PeakRss()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

// An engine request whose string parameter holds `textBytes` of 'x', written to `fd`
// a megabyte at a time (the test never holds it whole). False when the engine closed
// before it was written.
bool SendLargeRequest(int fd, size_t textBytes, int commandType = 555)
{
    const std::string small = RequestBytes(commandType, false, L"Q");
    const std::string envelope = small.substr(small.find("\r\n\r\n") + 4);
    const size_t at = envelope.find('Q');
    if (at == std::string::npos) return false;
    const std::string head = envelope.substr(0, at), tail = envelope.substr(at + 1);
    return terntest::SendPaddedPost(fd, "text/xml; charset=utf-8", head, textBytes, tail);
}

// The status line of the answer on `fd`, read until the engine closes or 60 s pass.
std::string AnswerStatus(int fd)
{
    bool closed = false;
    const std::string answer = ReadUntilClosed(fd, 60s, closed);
    return answer.substr(0, answer.find("\r\n"));
}

} // namespace

// A large request under the message bound is read into a small multiple of its size:
// peak resident memory of this process (which plays the server too), counted above what
// it held before. TERN_LARGE_REQUEST_MB and TERN_LARGE_REQUESTS send others (several at
// once: those beyond the engine's default budget are refused with a fault).
TEST(EngineLimits, LargeRequestsAreReadIntoASmallMultipleOfTheirSize)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Shadow memory, redzones and the quarantine of freed blocks are part of the peak.
    GTEST_SKIP() << "the sanitizer's own memory is part of the peak it would measure";
#endif
    if (!terntest::InOwnProcess()) return;
    const char* sizeSetting = std::getenv("TERN_LARGE_REQUEST_MB");
    const char* countSetting = std::getenv("TERN_LARGE_REQUESTS");
    const size_t megabytes = sizeSetting ? static_cast<size_t>(std::max(1, std::atoi(sizeSetting))) : 24;
    const int count = countSetting ? std::max(1, std::atoi(countSetting)) : 1;
    const size_t bytes = megabytes << 20;
    Engine e(60000);
    ASSERT_GT(e.Port(), 0);
    EXPECT_EQ(Call(e.Endpoint(), 555), SOAP_OK); // the engine's own start-up memory is counted out
    const uint64_t before = PeakRss();
    std::vector<std::thread> clients;
    std::vector<std::string> statuses(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        clients.emplace_back([&, i] {
            const int fd = Connect(e.Port());
            if (fd < 0) return;
            static_cast<void>(SendLargeRequest(fd, bytes)); // a refused one is cut short
            statuses[static_cast<size_t>(i)] = AnswerStatus(fd);
            ::close(fd);
        });
    for (auto& c : clients) c.join();
    const uint64_t grown = PeakRss() - before;
    const auto served = std::count(statuses.begin(), statuses.end(), "HTTP/1.1 200 OK");
    std::printf("%d request(s) of %zu MB, %d served: peak grew by %llu MB (%.1f times the bytes served)\n", count,
                megabytes, static_cast<int>(served), static_cast<unsigned long long>(grown >> 20),
                static_cast<double>(grown) / (double(bytes) * std::max<double>(1, served)));
    ASSERT_GE(served, 1);
    for (const auto& status : statuses)
        if (status != "HTTP/1.1 200 OK") { EXPECT_TRUE(IsErrorAnswer(status)) << status; }
    // The text's wide characters take four times its bytes; reading may add twice them.
    EXPECT_LE(grown, 7 * bytes * static_cast<uint64_t>(served));
    EXPECT_EQ(Call(e.Endpoint(), 555), SOAP_OK);
}

// With a budget of three megabytes for the engine's requests, two requests of a megabyte
// wait for their jobs while a third of two megabytes is refused with a fault; the two
// are answered once their jobs ran, the engine answers normally after, and every byte
// taken from the budget comes back.
TEST(EngineLimits, RequestsBeyondTheServiceBudgetAreRefusedWithAFault)
{
    constexpr size_t kMegabyte = 1 << 20;
    auto budget = std::make_shared<TernServeBudget>(3 * kMegabyte);
    Engine e(30000, TernEngineSettings::kEngineMaxConnections, TernServeLimits::kMaxMessageBytes, budget);
    ASSERT_GT(e.Port(), 0);
    std::vector<std::string> statuses(2);
    std::vector<std::thread> waiting;
    for (size_t i = 0; i < 2; ++i)
        waiting.emplace_back([&, i] {
            const int fd = Connect(e.Port());
            if (fd < 0) return;
            if (SendLargeRequest(fd, kMegabyte, 900)) statuses[i] = AnswerStatus(fd);
            ::close(fd);
        });
    EXPECT_TRUE(terntest::WaitUntil([&] { return budget->Held() >= 2 * kMegabyte; }, 30s)) << budget->Held();

    const int fd = Connect(e.Port());
    ASSERT_GE(fd, 0);
    std::thread writer([&] { static_cast<void>(SendLargeRequest(fd, 2 * kMegabyte)); });
    bool closed = false;
    const std::string refusal = ReadUntilClosed(fd, 30s, closed);
    ::shutdown(fd, SHUT_RDWR);
    writer.join();
    ::close(fd);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(IsErrorAnswer(refusal)) << refusal.substr(0, 200);
    EXPECT_NE(refusal.find("Service busy"), std::string::npos) << refusal;

    for (int job = 0; job < 2; ++job)
        EXPECT_TRUE(terntest::WaitUntil([&] { return TernRunQueuedJob(e.queue); }, 30s));
    for (auto& t : waiting) t.join();
    for (const auto& status : statuses) EXPECT_EQ(status, "HTTP/1.1 200 OK");
    EXPECT_EQ(Call(e.Endpoint(), 555), SOAP_OK);
    EXPECT_TRUE(terntest::WaitUntil([&] { return budget->Held() == 0; }, 30s)) << budget->Held();
    EXPECT_LE(budget->Peak(), budget->Bound());
}
