// The stand-ins as servers: connections served side by side, a cap on them, time-outs,
// plain HEAD and OPTIONS answers, option records read within their bounds, and a
// bounded request log.
#include "DesktopStandin.h"
#include "EditorialStandin.h"
#include "SoapTestUtil.h"
#include "TempHome.h"
#include "soapLxClientProxy.h"
#include "Loopback.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

// A raw client connection; every read gives up after `seconds`.
struct Raw
{
    // Stays negative if no connection is made, and the destructor then has nothing to close.
    int fd = -1;
    Raw(int port, int seconds = 10)
    {
        fd = terntest::ConnectLoopback(port, seconds);
    }
    ~Raw()
    {
        // Closing here is how tests give a place back to the server, for example by dropping a
        // held connection.
        if (fd >= 0)
            ::close(fd);
    }
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE would
    // end the test program. One byte sent already counts as success.
    bool Send(const std::string &bytes) { return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
    // Everything until the peer closes (or the read gives up).
    std::string ReadAll()
    {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            all.append(buf, static_cast<size_t>(n));
        return all;
    }
    // True when the peer closed the connection, false when the read gave up.
    bool Closed()
    {
        char byte;
        // Zero is an orderly close; ECONNRESET is what a client may see when the server closes
        // with unread data pending. A timed-out read sets another errno and gives false, as does a
        // byte that arrives, which is consumed.
        ssize_t n = ::recv(fd, &byte, 1, 0);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }
};

// Announces 400 body bytes but carries 34, so a server that trusts the length keeps waiting for
// the other 366.
const std::string kHalfRequest = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\n"
                                 "Content-Length: 400\r\n\r\n<?xml version=\"1.0\"?><SOAP-ENV:Env";

std::string ExecCommandBody(int commandType)
{
    return soaptest::Envelope("<nslx:ExecCommand><command xsi:type=\"ovs:CRequest\"><mCommandType>" +
                              std::to_string(commandType) + "</mCommandType></command></nslx:ExecCommand>");
}

std::string DatosSesionBody() { return soaptest::Envelope("<clx:GetDatosSesion/>"); }

// Polls about every 10 ms, so the default allows some 500 tries, and checks once more at the end
// in case the condition came true during the last sleep. The time spent inside done() is not
// counted.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Either stand-in behind one face, for tables over both.
struct Peer
{
    const char *name;
    // Sets the time-out in seconds and the connection cap first, then starts the server.
    std::function<void(int timeout, int limit)> start;
    std::function<int()> port;
    std::function<int()> open;
    std::string body; // a request it answers with 200
};

struct Peers
{
    terntest::TempHome home;
    ternpeers::EditorialStandin editorial{(home.Path() / "record").string()};
    ternpeers::DesktopStandin desktop;
    std::vector<Peer> all;
    Peers()
    {
        all.push_back({"editorial",
                       [this](int timeout, int limit) {
                           editorial.SetTimeout(timeout);
                           editorial.SetMaxConnections(limit);
                           editorial.Start();
                       },
                       [this] { return editorial.Port(); }, [this] { return editorial.OpenConnections(); },
                       ExecCommandBody(3)});
        all.push_back({"desktop",
                       [this](int timeout, int limit) {
                           desktop.SetTimeout(timeout);
                           desktop.SetMaxConnections(limit);
                           desktop.Start();
                       },
                       [this] { return desktop.Port(); }, [this] { return desktop.OpenConnections(); },
                       DatosSesionBody()});
    }
};

// Compares the 15 characters of the status line's start. An empty answer, which Post gives when it
// cannot connect, simply counts as not answered.
bool Answered(const std::string &http) { return http.compare(0, 15, "HTTP/1.1 200 OK") == 0; }

} // namespace

TEST(SoapStandinConnections, AStalledClientDoesNotHoldAnother)
{
    Peers peers;
    for (auto &peer : peers.all) {
        // The 30-second time-out is longer than the 10 seconds Post waits on a read, so the
        // stalled connection is not dropped while the second client is served.
        peer.start(30, ternpeers::PeerConnections::kMaxConnections);
        Raw stalled(peer.port());
        ASSERT_TRUE(stalled.Send(kHalfRequest)) << peer.name;
        // Waits until the server has counted the stalled connection; otherwise the second request
        // might arrive first and prove nothing.
        ASSERT_TRUE(WaitFor([&] { return peer.open() == 1; })) << peer.name;
        // Answered while the stalled request is still being read.
        EXPECT_TRUE(Answered(soaptest::Post(peer.port(), peer.body))) << peer.name;
        // Polled because the server may notice the end of the answered connection a little later,
        // with the count at 2 until then.
        EXPECT_TRUE(WaitFor([&] { return peer.open() == 1; })) << peer.name; // the stalled one is still held
    }
}

TEST(SoapStandinConnections, AnIdleConnectionIsClosedAtTheTimeOut)
{
    Peers peers;
    for (auto &peer : peers.all) {
        peer.start(1, ternpeers::PeerConnections::kMaxConnections);
        // Covers a client that sends nothing and one that stops in the middle of a body.
        for (const std::string &sent : {std::string(), kHalfRequest}) {
            Raw idle(peer.port(), 10);
            if (!sent.empty()) {
                ASSERT_TRUE(idle.Send(sent));
            }
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(idle.Closed()) << peer.name << " sent " << sent.size();
            // The server's limit is 1 second and the client's own read gives up after 10. A bound
            // of 8 tells a server close from a client time-out and leaves room for a slow machine.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << peer.name;
        }
        // Shows that the server still accepts work after dropping idle clients.
        EXPECT_TRUE(Answered(soaptest::Post(peer.port(), peer.body))) << peer.name;
    }
}

TEST(SoapStandinConnections, OneConnectionOverTheCapIsClosedAtOnce)
{
    Peers peers;
    constexpr int kLimit = 3;
    for (auto &peer : peers.all) {
        peer.start(30, kLimit);
        // Held through unique_ptr because Raw closes its descriptor when destroyed; a vector of
        // plain Raw objects would copy them on growth and close the same descriptor twice.
        std::vector<std::unique_ptr<Raw>> held;
        for (int i = 0; i < kLimit; ++i) {
            held.push_back(std::make_unique<Raw>(peer.port()));
            ASSERT_TRUE(held.back()->Send(kHalfRequest));
        }
        // The cap must be full before the extra client connects, or that client could take one of
        // the three places.
        ASSERT_TRUE(WaitFor([&] { return peer.open() == kLimit; })) << peer.name;
        Raw extra(peer.port(), 10);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(extra.Closed()) << peer.name;
        // Far below the 30-second time-out, so a close this early comes from the cap and not from
        // idleness.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << peer.name;
        // A place that becomes free is taken again.
        held.pop_back();
        // The freed place shows up only once the server notices the close, so the count is polled
        // down to 2 before the next request.
        ASSERT_TRUE(WaitFor([&] { return peer.open() == kLimit - 1; })) << peer.name;
        EXPECT_TRUE(Answered(soaptest::Post(peer.port(), peer.body))) << peer.name;
    }
}

TEST(SoapStandinConnections, HeadAndOptionsAnswerWithAPlainStatusLine)
{
    Peers peers;
    for (auto &peer : peers.all)
        peer.start(30, ternpeers::PeerConnections::kMaxConnections);
    for (auto &peer : peers.all) {
        for (const char *method : {"HEAD", "OPTIONS"}) {
            for (const char *encoding : {"", "Accept-Encoding: gzip, deflate\r\n"}) {
                // A new connection for each combination, since ReadAll reads until the server
                // closes it.
                Raw client(peer.port());
                ASSERT_TRUE(client.Send(std::string(method) + " / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + encoding + "\r\n"));
                const std::string answer = client.ReadAll();
                // Cuts at the blank line so that only header text is searched; if there is no
                // blank line, the whole answer is kept.
                const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
                EXPECT_TRUE(Answered(answer)) << peer.name << " " << method << " " << encoding << ": " << answer;
                // Must hold even when the client offers gzip.
                EXPECT_EQ(head.find("Content-Encoding"), std::string::npos) << peer.name << " " << method;
            }
        }
    }
}

namespace {

// Appends the low 16 bits, high byte first: 9 becomes 00 09 and 65535 becomes FF FF.
void Put16(std::string &out, size_t v)
{
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

void PutPadded(std::string &out, const std::string &field)
{
    out += field;
    // Fills up to a multiple of four: 9 bytes get 3 zeros. The outer remainder keeps a field of 8
    // bytes from getting 4 needless ones.
    out.append((4 - field.size() % 4) % 4, '\0');
}

// One DIME record: version 1, the flags given, type format 0x10 (media type) or
// 0x20 (absolute URI).
std::string DimeRecord(unsigned flags, unsigned typeFormat, const std::string &options, const std::string &type,
                       const std::string &data)
{
    std::string out;
    // The version sits in the upper five bits, so 1 is 0x08. With flag 0x04 for the first record
    // the byte is 0x0C, with 0x02 for the last it is 0x0A.
    out += static_cast<char>(0x08 | flags);
    out += static_cast<char>(typeFormat);
    // The lengths give the true sizes without padding; a reader has to round them up itself to
    // find the next field.
    Put16(out, options.size());
    Put16(out, 0); // no id
    Put16(out, type.size());
    const size_t n = data.size();
    // The data length takes four bytes, high byte first: the 4 bytes of DATA give 00 00 00 04.
    out += static_cast<char>((n >> 24) & 0xFF);
    out += static_cast<char>((n >> 16) & 0xFF);
    out += static_cast<char>((n >> 8) & 0xFF);
    out += static_cast<char>(n & 0xFF);
    PutPadded(out, options);
    PutPadded(out, type);
    PutPadded(out, data);
    return out;
}

// An option record: type 0, the declared length, then `text`.
std::string OptionRecord(size_t declared, const std::string &text)
{
    std::string out(2, '\0');
    // The declared length is written as given and never compared with the text, which lets the
    // cases below describe records that do not match their content.
    Put16(out, declared);
    return out + text;
}

} // namespace

TEST(SoapStandinConnections, AttachmentOptionRecordsAreReadWithinTheirBounds)
{
    terntest::TempHome home;
    const fs::path record = home.Path() / "record";
    ternpeers::EditorialStandin standin(record.string());
    ASSERT_GT(standin.Start(), 0);
    // The name ends at the colon, so the 9 bytes of good.bin: save as good.bin. Declaring 12 for
    // the 11 bytes of short.bin:4 runs past the end, and the file gets the fallback name
    // attachment, as it does with a length of zero.
    const struct {
        std::string options;
        std::string saved; // file name in the record folder
    } cases[] = {
        {OptionRecord(9, "good.bin:"), "good.bin"},
        {OptionRecord(65535, "long.bin:4"), "attachment"}, // declares far more than it holds
        {OptionRecord(12, "short.bin:4"), "attachment"},   // one byte short
        {OptionRecord(0, "ignored:4"), "attachment"},
        {OptionRecord(12, "../../up.bin"), "up.bin"}, // reduced to its file name
        {std::string(), "attachment"},                  // no option record at all
    };
    for (const auto &c : cases) {
        const std::string data = "DATA";
        // The first record holds the SOAP envelope and opens the message; the second holds the
        // attachment and closes it.
        std::string body = DimeRecord(0x04, 0x20, "", "http://www.w3.org/2003/05/soap-envelope", ExecCommandBody(7));
        body += DimeRecord(0x02, 0x10, c.options, "File", data);
        const std::string answer = soaptest::Post(standin.Port(), body, "application/dime");
        EXPECT_TRUE(Answered(answer)) << c.saved << ": " << answer.substr(0, 200);
        // Requests() hands over the log and empties it, so each case finds exactly its own
        // request.
        auto requests = standin.Requests();
        ASSERT_EQ(requests.size(), 1u) << c.saved;
        ASSERT_EQ(requests[0].savedFiles.size(), 1u) << c.saved;
        EXPECT_EQ(requests[0].savedFiles[0], (record / c.saved).string());
        std::ifstream in(requests[0].savedFiles[0], std::ios::binary);
        std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, data) << c.saved;
        // Four cases share the name attachment; removing the file keeps one case's result from
        // being mistaken for the next one's.
        fs::remove(record / c.saved);
    }
    EXPECT_FALSE(fs::exists(home.Path() / "up.bin"));
}

TEST(SoapStandinConnections, RequestsFromManyClientsAreKeptInABoundedLog)
{
    terntest::TempHome home;
    ternpeers::EditorialStandin standin((home.Path() / "record").string());
    ASSERT_GT(standin.Start(), 0);
    constexpr int kThreads = 8;
    constexpr size_t kExtra = 40;
    // Sends 40 more requests than the log keeps, so the oldest have to be dropped.
    constexpr size_t kTotal = ternpeers::EditorialStandin::kKeptRequests + kExtra;
    std::vector<std::thread> clients;
    // Atomic because eight threads add to it at once.
    std::atomic<int> answered{0};
    for (int t = 0; t < kThreads; ++t) {
        clients.emplace_back([&, t] {
            // The threads split the first half by stride: thread 1 sends 1, 9, 17 and so on, and
            // no number is sent twice.
            for (size_t i = t; i < kTotal / 2; i += kThreads)
                answered += Answered(soaptest::Post(standin.Port(), ExecCommandBody(static_cast<int>(i))));
        });
    }
    // Joined before the second half starts, so the last request in the log is known for certain.
    for (auto &c : clients)
        c.join();
    // The second half in order: the log keeps the newest.
    for (size_t i = kTotal / 2; i < kTotal; ++i)
        answered += Answered(soaptest::Post(standin.Port(), ExecCommandBody(static_cast<int>(i))));
    EXPECT_EQ(answered, static_cast<int>(kTotal));
    auto requests = standin.Requests();
    ASSERT_EQ(requests.size(), ternpeers::EditorialStandin::kKeptRequests);
    // Numbers start at 0, so the newest request carries kTotal - 1 as its command type.
    EXPECT_EQ(requests.back().request->mCommandType, static_cast<int>(kTotal - 1));
    EXPECT_TRUE(standin.Requests().empty()); // taken
}
