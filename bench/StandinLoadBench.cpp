// The editorial-server stand-in under load: 8 raw-socket clients post requests
// back to back, alone (stalled:0) and while one client holds a half-sent request
// open (stalled:1). Reports the p99 (to 10 µs)
// latency and the growth of the resident set after warm-up, each with its goal.
// TERN_STANDIN_LOAD_SECONDS sets the length of the run (default 5; the goal is
// stated for 60).
#include "EditorialStandin.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace standinloadbench {

using Clock = std::chrono::steady_clock;
namespace fs = boost::filesystem;

constexpr int kClients = 8;
constexpr double kWarmUpShare = 0.2;           // of the run, before the resident set is first read
constexpr int kMaxRequestsPerClient = 10000000; // the loops end at the deadline long before
constexpr int kAnswerTimeoutSeconds = 15;

// Latencies counted in buckets of 10 µs up to 1 s (the last bucket takes the rest),
// so that what the clients note does not grow the resident set it measures.
struct Latencies {
    static constexpr size_t kBuckets = 100000;
    std::vector<uint32_t> counts = std::vector<uint32_t>(kBuckets, 0);
    size_t total = 0;
    void Add(double ms)
    {
        ++counts[std::min(kBuckets - 1, static_cast<size_t>(std::max(0.0, ms) * 100))];
        ++total;
    }
    void Merge(const Latencies &other)
    {
        for (size_t i = 0; i < kBuckets; ++i)
            counts[i] += other.counts[i];
        total += other.total;
    }
    // The upper bound of the bucket holding the 99th percentile, in milliseconds.
    double P99() const
    {
        if (total == 0)
            return -1;
        const size_t rank = (total * 99) / 100;
        size_t seen = 0;
        for (size_t i = 0; i < kBuckets; ++i) {
            seen += counts[i];
            if (seen > rank)
                return static_cast<double>(i + 1) / 100;
        }
        return static_cast<double>(kBuckets) / 100;
    }
};

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int Connect(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval limit{kAnswerTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    linger abortive{1, 0}; // no TIME_WAIT left behind: a long run would use up the ports
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string Request()
{
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope"
        " xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
        " xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
        " xmlns:ovs=\"http://tempuri.org/ovs.xsd\" xmlns:h=\"http://tempuri.org/h.xsd\" xmlns:nslx=\"urn:larkspur\">"
        "<SOAP-ENV:Header><h:sessionid>4001</h:sessionid><h:userId>17</h:userId></SOAP-ENV:Header>"
        "<SOAP-ENV:Body><nslx:ExecCommand><command xsi:type=\"ovs:CRequest\"><mCommandType>3</mCommandType>"
        "</command></nslx:ExecCommand></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// One request on a fresh connection; true when a whole "200 OK" answer arrived.
bool Post(int port, const std::string &request)
{
    int fd = Connect(port);
    if (fd < 0)
        return false;
    bool sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string answer;
    char buf[8192];
    ssize_t n = 0;
    while (sent && (n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        answer.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return sent && n == 0 && answer.compare(0, 15, "HTTP/1.1 200 OK") == 0 &&
           answer.find("</SOAP-ENV:Envelope>") != std::string::npos;
}

void BM_StandinUnderLoad(benchmark::State &state)
{
    const char *env = std::getenv("TERN_STANDIN_LOAD_SECONDS");
    const double seconds = env ? std::max(1.0, std::atof(env)) : 5.0;
    fs::path dir = fs::temp_directory_path() / fs::unique_path("tern-bench-%%%%%%%%");
    const std::string request = Request();

    for (auto _ : state) {
        ternpeers::EditorialStandin standin((dir / "record").string());
        const int port = standin.Start();
        if (port < 0) {
            state.SkipWithError("the stand-in does not listen");
            break;
        }
        std::atomic<bool> stop{false};
        // The stalled client: half a request, then silence; again once it is cut off.
        const bool withStalled = state.range(0) != 0;
        std::thread stalled([&] {
            const std::string half = request.substr(0, request.size() / 2);
            while (withStalled && !stop) {
                int fd = Connect(port);
                if (fd < 0)
                    break;
                timeval slice{0, 200000};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
                ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
                char byte;
                while (!stop && ::recv(fd, &byte, 1, 0) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                }
                ::close(fd);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the stalled client is in first

        long baselineKb = 0;
        Latencies latencies; // after warm-up
        std::atomic<long> failures{0};
        const auto begin = Clock::now();
        const auto warmedUp = begin + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(seconds * kWarmUpShare));
        const auto deadline =
            begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        std::vector<std::thread> clients;
        std::vector<Latencies> perClient(kClients); // made before the resident set is read
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                Latencies &mine = perClient[static_cast<size_t>(c)];
                for (int i = 0; i < kMaxRequestsPerClient && Clock::now() < deadline; ++i) {
                    const auto start = Clock::now();
                    const bool ok = Post(port, request);
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    if (!ok)
                        ++failures;
                    if (start >= warmedUp)
                        mine.Add(ms);
                }
            });
        }
        std::this_thread::sleep_until(warmedUp);
        baselineKb = ResidentKb();
        for (auto &t : clients)
            t.join();
        const long endKb = ResidentKb();
        for (const Latencies &mine : perClient)
            latencies.Merge(mine);
        stop = true;
        stalled.join();
        standin.Stop();

        const double p99 = latencies.P99();
        const double growth = baselineKb > 0 ? 100.0 * static_cast<double>(endKb - baselineKb) / baselineKb : -1;
        state.counters["requests"] = benchmark::Counter(static_cast<double>(latencies.total));
        state.counters["failed"] = benchmark::Counter(static_cast<double>(failures));
        state.counters["p99_ms"] = benchmark::Counter(p99);
        state.counters["p99_goal_ms"] = benchmark::Counter(10);
        state.counters["rss_start_kb"] = benchmark::Counter(static_cast<double>(baselineKb));
        state.counters["rss_growth_pct"] = benchmark::Counter(growth);
        state.counters["rss_growth_goal_pct"] = benchmark::Counter(10);
    }
    boost::system::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_StandinUnderLoad)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->ArgName("stalled")->Iterations(1)->UseRealTime();

} // namespace standinloadbench
