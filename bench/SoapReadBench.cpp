// A response of 10,000 records written and read back by the SOAP bindings, against
// Xerces parsing the same XML. Each side runs in its own child process forked from
// the same parent, so both start from the same heap state whatever ran before; the
// sides alternate over the repetitions.
#include "soapH.h"

#include <benchmark/benchmark.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace soapreadbench {

// Seconds of CPU time used by the calling thread.
double CpuNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kRecords = 10000;
constexpr int kRepetitions = 5;
constexpr int kRunsPerChild = 5; // the fastest of them counts

std::string WriteResponse(int records)
{
    // Buffered as on a socket, where the runtime buffers whatever mode it was given;
    // on a stream the default mode would write every piece through the stream.
    struct soap *s = soap_new1(SOAP_IO_BUFFER);
    soap_set_namespaces(s, namespaces);
    nslx__ExecCommandResponse op;
    soap_default_nslx__ExecCommandResponse(s, &op);
    op.data = soap_new_ovs__CResponseData(s, -1);
    op.data->mData = soap_new_ovs__array(s, -1);
    op.data->mData->Resize(records);
    for (int i = 0; i < records; ++i) {
        ovs__array *record = op.data->mData->GetOrCreateArrayAt(i);
        record->Resize(4);
        record->SetIntAt(0, 6);
        record->SetIntAt(1, 100000 + i);
        record->SetStringAt(2, L"Art\u00edculo de portada n\u00famero " + std::to_wstring(i));
        record->SetCStringAt(3, "2024-05-01T10:00:00");
    }
    std::ostringstream out;
    s->os = &out;
    soap_set_version(s, 2);
    s->encodingStyle = "";
    soap_serialize_nslx__ExecCommandResponse(s, &op);
    soap_begin_send(s);
    soap_envelope_begin_out(s);
    soap_body_begin_out(s);
    soap_put_nslx__ExecCommandResponse(s, &op, "nslx:ExecCommandResponse", "");
    soap_body_end_out(s);
    soap_envelope_end_out(s);
    soap_end_send(s);
    s->os = nullptr;
    soap_destroy(s);
    soap_end(s);
    soap_free(s);
    return out.str();
}

int ReadResponse(const std::string &xml)
{
    struct soap *s = soap_new();
    soap_set_namespaces(s, namespaces);
    std::istringstream in(xml);
    s->is = &in;
    nslx__ExecCommandResponse op;
    int size = -1;
    if (!soap_begin_recv(s) && !soap_envelope_begin_in(s) && !soap_recv_header(s) && !soap_body_begin_in(s)) {
        soap_default_nslx__ExecCommandResponse(s, &op);
        if (soap_get_nslx__ExecCommandResponse(s, &op, "", nullptr) && op.data && op.data->mData)
            size = op.data->mData->__size;
    }
    soap_destroy(s);
    soap_end(s);
    soap_free(s);
    return size;
}

double SoapSide(const std::string &)
{
    double t0 = CpuNow();
    std::string xml = WriteResponse(kRecords);
    int size = ReadResponse(xml);
    double t1 = CpuNow();
    benchmark::DoNotOptimize(size);
    return size == kRecords ? t1 - t0 : -1;
}

double XercesSide(const std::string &xml)
{
    xercesc::XercesDOMParser parser;
    parser.setDoNamespaces(true);
    parser.setLoadExternalDTD(false);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(xml.data()), xml.size(), "bench");
    double t0 = CpuNow();
    parser.parse(source);
    double t1 = CpuNow();
    return parser.getErrorCount() == 0 ? t1 - t0 : -1;
}

// Runs one side in a child process; the fastest of its runs in seconds, or -1.
double InChild(const std::function<double(const std::string &)> &side, const std::string &xml)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(fds[0]);
        xercesc::XMLPlatformUtils::Initialize();
        double best = -1;
        side(xml); // warm-up
        for (int i = 0; i < kRunsPerChild; ++i) {
            double t = side(xml);
            if (t < 0) {
                best = -1;
                break;
            }
            best = best < 0 ? t : std::min(best, t);
        }
        bool written = ::write(fds[1], &best, sizeof best) == static_cast<ssize_t>(sizeof best);
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    double result = -1;
    if (::read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
        result = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Counters: each side's time, the median ratio (ratio_vs_xerces, goal <= 1.0) and its
// spread over the repetitions, (max - min) / median (ratio_spread, goal <= 0.05); each
// goal is named after its figure, as scripts/bench-summary pairs them.
void BM_SoapReadVsXerces(benchmark::State &state)
{
    const std::string xml = WriteResponse(kRecords);
    std::vector<double> soap, xerces, ratios;
    for (auto _ : state) {
        for (int r = 0; r < kRepetitions; ++r) {
            double a, b;
            if (r % 2 == 0) {
                a = InChild(SoapSide, xml);
                b = InChild(XercesSide, xml);
            } else {
                b = InChild(XercesSide, xml);
                a = InChild(SoapSide, xml);
            }
            if (a <= 0 || b <= 0) {
                state.SkipWithError("a side failed");
                return;
            }
            soap.push_back(a);
            xerces.push_back(b);
            ratios.push_back(a / b);
            if (std::getenv("TERN_BENCH_VERBOSE"))
                std::fprintf(stderr, "soap %.1f ms, xerces %.1f ms\n", a * 1000, b * 1000);
        }
    }
    double ratio = Median(ratios);
    auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    state.SetBytesProcessed(static_cast<int64_t>(xml.size() * soap.size()));
    state.counters["soap_write_read_ms"] = Median(soap) * 1000;
    state.counters["xerces_parse_ms"] = Median(xerces) * 1000;
    state.counters["ratio_vs_xerces"] = ratio;
    state.counters["ratio_vs_xerces_goal"] = 1.0;
    state.counters["ratio_spread"] = (*hi - *lo) / ratio;
    state.counters["ratio_spread_goal"] = 0.05;
}
BENCHMARK(BM_SoapReadVsXerces)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace soapreadbench
