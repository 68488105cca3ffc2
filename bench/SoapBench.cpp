// SOAP bindings: a 10 MB file sent up and back down as DIME attachments on
// loopback, with the ratio against a raw socket copy.
#include "BenchClock.h"
#include "EditorialStandin.h"
#include "TernSoapHttp.h"
#include "soapH.h"
#include "soapLxSSvrProxy.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace soapbench {

using Clock = std::chrono::steady_clock;
using benchclock::Seconds;

// Sends a 10 MB file as an attachment of one ExecCommand call, receives the same file back with
// the answer, then pushes the same bytes through a plain loopback echo for comparison. The SOAP
// runtime touches the files only through callbacks set on the proxy. For the upload, this record
// travels as the attachment's data handle, carrying the path in and the open stream between
// callbacks. For the download, the target folder comes from the proxy's `user` pointer.
struct UpFile
{
    FILE *fp;
    std::string path;
};
// Hands back the record and not the stream, because UpRead and UpClose cast the handle to UpFile.
void *UpOpen(struct soap *, void *h, const char *, const char *, const char *)
{
    auto *f = static_cast<UpFile *>(h);
    f->fp = std::fopen(f->path.c_str(), "rb");
    return f->fp ? f : nullptr;
}
// With an element size of 1, fread's result is the byte count, and 0 at the end of the file.
size_t UpRead(struct soap *, void *h, char *b, size_t n) { return std::fread(b, 1, n, static_cast<UpFile *>(h)->fp); }
// Frees the record allocated by the benchmark, so a handle serves one call only. The stream may be
// null if opening failed.
void UpClose(struct soap *, void *h)
{
    auto *f = static_cast<UpFile *>(h);
    if (f->fp)
        std::fclose(f->fp);
    delete f;
}
// `user` must point to a std::string. The name is fixed and "wb" truncates, so each iteration
// overwrites the previous download.
void *DownOpen(struct soap *s, const char *, const char *, const char *)
{
    return std::fopen((*static_cast<std::string *>(s->user) + "/down.bin").c_str(), "wb");
}
// A short write, as on a full disk, is turned into an error for the runtime.
int DownWrite(struct soap *, void *h, const char *b, size_t n)
{
    return std::fwrite(b, 1, n, static_cast<FILE *>(h)) == n ? SOAP_OK : SOAP_EOF;
}
void DownClose(struct soap *, void *h) { std::fclose(static_cast<FILE *>(h)); }

// Sends the bytes through a loopback socket to an echo thread and reads them back.
void RawCopy(const std::string &bytes)
{
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one; getsockname below writes it back into
    // `addr`, which the client then connects to.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(server, reinterpret_cast<sockaddr *>(&addr), &len);
    ::listen(server, 1);
    std::thread echo([server] {
        int c = ::accept(server, nullptr, nullptr);
        std::vector<char> buf(65536);
        ssize_t n;
        // Ends when the client shuts down its sending side. The inner loop is needed because send
        // may accept only part of a block.
        while ((n = ::recv(c, buf.data(), buf.size(), 0)) > 0)
            for (ssize_t off = 0; off < n;)
                off += ::send(c, buf.data() + off, static_cast<size_t>(n - off), 0);
        ::close(c);
    });
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    // Sending needs its own thread: if one thread wrote all 10 MB before reading, the socket
    // buffers would fill in both directions and both ends would block. The shutdown afterwards
    // lets the echo loop finish, which in turn ends the read loop below.
    std::thread writer([&] {
        for (size_t off = 0; off < bytes.size();)
            off += static_cast<size_t>(::send(client, bytes.data() + off, std::min<size_t>(65536, bytes.size() - off), 0));
        ::shutdown(client, SHUT_WR);
    });
    std::vector<char> buf(65536);
    size_t got = 0;
    ssize_t n;
    while ((n = ::recv(client, buf.data(), buf.size(), 0)) > 0)
        got += static_cast<size_t>(n);
    // Both threads use the descriptors and locals of this function, so they are joined before
    // anything is closed.
    writer.join();
    echo.join();
    ::close(client);
    ::close(server);
    benchmark::DoNotOptimize(got);
}

void BM_SoapAttachment10MB(benchmark::State &state)
{
    namespace fs = boost::filesystem;
    fs::path dir = fs::temp_directory_path() / fs::unique_path("tern-bench-%%%%%%%%");
    fs::create_directories(dir);
    std::string up = (dir / "up.bin").string();
    std::string bytes(10 * 1024 * 1024, '\0');
    // Fills the file with varying bytes, since the proxy has deflate enabled and zeros would
    // shrink to almost nothing. Byte 0 is 0 and byte 1 is 187, the low eight bits of 2654435761 >>
    // 13.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is sent.
    std::ofstream(up, std::ios::binary) << bytes;

    ternpeers::EditorialStandin standin((dir / "server").string());
    int port = standin.Start();
    std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    std::string folder = dir.string();
    double soapSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        ternpeers::StandinAnswer answer;
        // The answer attaches the uploaded file itself, so equal amounts travel each way.
        answer.files = {up};
        standin.Queue(1, answer);
        LxSSvrProxy proxy(SOAP_IO_CHUNK, SOAP_IO_CHUNK | SOAP_ENC_ZLIB);
        TernSoapSetIdentity(&proxy);
        TernSoapUseDeflate(&proxy);
        proxy.soap_endpoint = endpoint.c_str();
        // Only a pointer is stored, so `folder` has to outlive the proxy, as does `endpoint`.
        proxy.user = &folder;
        proxy.fdimereadopen = UpOpen;
        proxy.fdimeread = UpRead;
        proxy.fdimereadclose = UpClose;
        proxy.fdimewriteopen = DownOpen;
        proxy.fdimewrite = DownWrite;
        proxy.fdimewriteclose = DownClose;
        ovs__CRequest request;
        request.mCommandType = 1;
        request.mParams = new ovs__array();
        request.mParams->Resize(1);
        auto *file = new ovs__attachedDataFile();
        request.mParams->At(0) = file;
        file->SetDataType("File");
        // Ownership passes to the callbacks; UpClose deletes the record.
        file->SetDataHandle(new UpFile{nullptr, up});
        file->SetName(L"up.bin");
        file->SetDataSize(static_cast<int>(bytes.size()));
        nslx__ExecCommandResponse r;
        auto t0 = Clock::now();
        int rc = proxy.ExecCommand(&request, r);
        auto t1 = Clock::now();
        if (rc != SOAP_OK)
            state.SkipWithError("ExecCommand failed");
        RawCopy(bytes);
        // `t1` ends the SOAP time and starts the raw one, which therefore includes creating the
        // sockets and threads.
        rawSeconds += Seconds(t1, Clock::now());
        soapSeconds += Seconds(t0, t1);
        standin.Requests();
    }
    // The factor 2 counts both directions: three iterations make 62,914,560 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(bytes.size()));
    state.counters["soap_round_trip_ms"] = benchmark::Counter(soapSeconds * 1000 / state.iterations());
    state.counters["raw_socket_ms"] = benchmark::Counter(rawSeconds * 1000 / state.iterations());
    state.counters["ratio_vs_raw_socket"] = benchmark::Counter(rawSeconds > 0 ? soapSeconds / rawSeconds : 0);
    standin.Stop();
    fs::remove_all(dir);
}
BENCHMARK(BM_SoapAttachment10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace soapbench
