// A file sent up and back down as a DIME attachment through TernServerCall
// against the editorial-server stand-in on loopback, beside raw loopback socket
// copies of the same bytes in the same run: "ratio_vs_raw" (goal "ratio_vs_raw_goal")
// against the same job done with plain sockets and files (file up into a copy,
// the copy back down into a file), "ratio_vs_raw_memory" against the bytes alone
// echoed through a socket from memory; each way's time is its fastest iteration.
// "peak_rss_growth_mb": how far the peak resident set rose above the resident set
// during the transfers (the peak is reset before each), which should not grow with
// the file size.
#include "BenchClock.h"
#include "EditorialStandin.h"
#include "OvFile.h"
#include "SoapUserContext.h"
#include "TernServerCall.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <boost/filesystem.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace attachmentroundtripbench {

using Clock = std::chrono::steady_clock;
namespace fs = boost::filesystem;

constexpr int kUpCommand = 277;
constexpr int kDownCommand = 83;
constexpr double kRatioGoal = 2.0;

using benchclock::Seconds;

// A kB figure of /proc/self/status ("VmHWM", "VmRSS").
long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Sets the peak resident set back to the current one.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

class BenchCommand : public SoapCommand {
public:
    BenchCommand(int id, int slots) : SoapCommand(id) { InitParams(slots); }
};

struct Loopback {
    fs::path dir = fs::temp_directory_path() / fs::unique_path("tern-attach-bench-%%%%-%%%%");
    std::unique_ptr<ternpeers::EditorialStandin> standin;
    std::string endpoint;
    Loopback()
    {
        std::signal(SIGPIPE, SIG_IGN);
        fs::create_directories(dir / "down");
        standin = std::make_unique<ternpeers::EditorialStandin>((dir / "server").string());
        endpoint = "http://127.0.0.1:" + std::to_string(standin->Start());
    }
    ~Loopback()
    {
        standin->Stop();
        boost::system::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Runs the command on a server call's proxy aimed at the stand-in.
bool Execute(const std::string& endpoint, SoapCommand& command, SoapUserContext* context)
{
    TernServerCall call;
    const char* configured = call.GetProxy()->soap_endpoint;
    call.GetProxy()->soap_endpoint = endpoint.c_str();
    const bool ok = call.Execute(command, context, ShowErrors::No);
    call.GetProxy()->soap_endpoint = configured;
    return ok;
}

void SendAll(int fd, const char* data, size_t size)
{
    for (size_t off = 0; off < size;) {
        const ssize_t n = ::send(fd, data + off, size - off, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        off += static_cast<size_t>(n);
    }
}

// A connected pair of loopback TCP sockets.
void SocketPair(int* a, int* b)
{
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(server, 1) != 0 ||
        ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        std::abort();
    *a = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(*a, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        std::abort();
    *b = ::accept(server, nullptr, nullptr);
    ::close(server);
}

// One file through a socket into another, in 64 KiB pieces, as plain read/write.
void FileThroughSocket(const fs::path& from, const fs::path& to)
{
    int a, b;
    SocketPair(&a, &b);
    std::thread sender([&] {
        std::FILE* in = std::fopen(from.c_str(), "rb");
        std::vector<char> buf(65536);
        size_t n;
        while (in && (n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
            SendAll(a, buf.data(), n);
        if (in)
            std::fclose(in);
        ::shutdown(a, SHUT_WR);
    });
    std::FILE* out = std::fopen(to.c_str(), "wb");
    std::vector<char> buf(65536);
    ssize_t n;
    while ((n = ::recv(b, buf.data(), buf.size(), 0)) > 0)
        if (std::fwrite(buf.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n))
            std::abort();
    std::fclose(out);
    sender.join();
    ::close(a);
    ::close(b);
}

// The bytes, in memory, sent through a loopback socket to an echo thread and read back.
void MemoryEcho(const std::vector<char>& bytes)
{
    int a, b;
    SocketPair(&a, &b);
    std::thread echo([b] {
        std::vector<char> buf(65536);
        ssize_t n;
        while ((n = ::recv(b, buf.data(), buf.size(), 0)) > 0)
            SendAll(b, buf.data(), static_cast<size_t>(n));
        ::shutdown(b, SHUT_WR);
    });
    std::thread writer([&] {
        SendAll(a, bytes.data(), bytes.size());
        ::shutdown(a, SHUT_WR);
    });
    std::vector<char> buf(65536);
    size_t got = 0;
    ssize_t n;
    while ((n = ::recv(a, buf.data(), buf.size(), 0)) > 0)
        got += static_cast<size_t>(n);
    writer.join();
    echo.join();
    ::close(a);
    ::close(b);
    if (got != bytes.size())
        std::abort();
}

void BM_AttachmentRoundTrip(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    static Loopback loopback;
    const fs::path upPath = loopback.dir / "up.bin";
    {
        // Bytes that deflate barely shrinks, as the images and PDFs that travel do.
        std::vector<char> bytes(size);
        uint64_t x = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < size; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            bytes[i] = static_cast<char>(x);
        }
        std::ofstream(upPath.string(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    }
    const fs::path received = loopback.dir / "server" / "up.bin";
    loopback.standin->Requests();

    // Each way's fastest iteration: the ways run one after the other, and on a shared
    // machine a slice lost to another process fell on one of them only (the mean's
    // ratio read 1.4 to 2.2 over three runs).
    double soapSeconds = 0, rawSeconds = 0, memorySeconds = 0;
    auto best = [](double& kept, double seconds) { kept = kept > 0 ? std::min(kept, seconds) : seconds; };
    long growthKb = 0;
    for (auto _ : state) {
        // Up: the file as the first parameter; the stand-in saves it to its folder.
        BenchCommand up(kUpCommand, 1);
        up.GetParams()->SetAttachedFileAt(0, new OvFile(upPath.wstring(), std::ios_base::in | std::ios_base::binary, false),
                                          "File", L"up.bin");
        // Down: the stand-in sends the received file back.
        ternpeers::StandinAnswer answer;
        answer.files = {received.string()};
        BenchCommand down(kDownCommand, 0);
        SoapUserContext context;
        context.SetFolder((loopback.dir / "down").wstring());

        const long rssBefore = StatusKb("VmRSS");
        ResetPeakRss();
        const auto t0 = Clock::now();
        if (!Execute(loopback.endpoint, up, nullptr))
            state.SkipWithError("upload failed");
        loopback.standin->Queue(kDownCommand, answer);
        if (!Execute(loopback.endpoint, down, &context) || context.GetTransferred() != static_cast<int64_t>(size))
            state.SkipWithError("download failed");
        const auto t1 = Clock::now();
        growthKb = std::max(growthKb, StatusKb("VmHWM") - rssBefore);
        loopback.standin->Requests();
        best(soapSeconds, Seconds(t0, t1));

        // The same job on raw sockets: the file up into a copy, the copy back down.
        const auto t2 = Clock::now();
        FileThroughSocket(upPath, loopback.dir / "raw-server.bin");
        FileThroughSocket(loopback.dir / "raw-server.bin", loopback.dir / "raw-down.bin");
        const auto t3 = Clock::now();
        best(rawSeconds, Seconds(t2, t3));

        // The bytes alone, in memory, once up and once down a socket.
        std::vector<char> bytes(size);
        std::ifstream(upPath.string(), std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
        const auto t4 = Clock::now();
        MemoryEcho(bytes);
        best(memorySeconds, Seconds(t4, Clock::now()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(size));
    state.counters["soap_ms"] = soapSeconds * 1000;
    state.counters["raw_ms"] = rawSeconds * 1000;
    state.counters["ratio_vs_raw"] = rawSeconds > 0 ? soapSeconds / rawSeconds : 0;
    state.counters["ratio_vs_raw_goal"] = kRatioGoal;
    state.counters["raw_memory_ms"] = memorySeconds * 1000;
    state.counters["ratio_vs_raw_memory"] = memorySeconds > 0 ? soapSeconds / memorySeconds : 0;
    state.counters["peak_rss_growth_mb"] = static_cast<double>(growthKb) / 1024.0;
    boost::system::error_code ec;
    fs::remove(upPath, ec);
    fs::remove(received, ec);
    fs::remove(loopback.dir / "down" / "up.bin", ec);
    fs::remove(loopback.dir / "raw-server.bin", ec);
    fs::remove(loopback.dir / "raw-down.bin", ec);
}
// Sizes in MB.
BENCHMARK(BM_AttachmentRoundTrip)->Arg(200)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace attachmentroundtripbench
