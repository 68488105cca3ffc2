// A response of 10,000 records written and read back by the SOAP bindings, against
// Xerces parsing the same XML. Each side runs in its own child process forked from
// the same parent, so both start from the same heap state whatever ran before; the two
// children of a pair share one core and take turns run by run, every pair on the same
// core, and the side that starts alternates over the rounds of pairs.
#include "BenchClock.h"
#include "TernSoapTree.h"
#include "soapH.h"

#include <benchmark/benchmark.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <sched.h>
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
// A run's time moves from turn to turn by 1 to 2.5 % (the bindings' runs more than
// Xerces'), and besides, the bindings' side runs 1 to 3 % faster or slower for stretches
// of 10 to 20 s, with the machine (the children's pages, faults and layout showed no part
// in it): a pair, which meets such a stretch whole, differs from the next by two to three
// times what its turns explain. A pair's ratio is the median of its turns' ratios; the
// figure is the median over all pairs of a repetition. The pairs form groups, pair k in
// group k % kGroups, so that each group has one pair in every round and meets every
// stretch of the repetition, and the spread is that of the groups' medians: a stretch
// moves one pair in several of each group it reaches, which the group's median absorbs.
constexpr int kGroups = 5;
constexpr int kPairsPerGroup = 5;
// Turns of each side per pair.
constexpr int kRunsPerChild = 7;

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
    // As the editorial server writes a response without attachments: a plain tree.
    TernSoapWriteAsTree(s, {op.data->mData});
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

// One side in a child process of its own, measured run by run when the parent says so.
// Both children of a pair are bound to one core and take turns, so that the two sides
// meet the same neighbours on that core (another process on it or on its sibling
// thread slowed one side by up to half when each side ran alone on whatever core the
// scheduler chose).
class SideChild {
public:
    SideChild(double (*side)(const std::string &), const std::string &xml, int cpu)
    {
        int go[2], back[2];
        if (::pipe(go) != 0)
            return;
        if (::pipe(back) != 0) {
            ::close(go[0]);
            ::close(go[1]);
            return;
        }
        mPid = ::fork();
        if (mPid == 0) {
            ::close(go[1]);
            ::close(back[0]);
            Serve(side, xml, cpu, go[0], back[1]);
        }
        ::close(go[0]);
        ::close(back[1]);
        if (mPid < 0) {
            ::close(go[1]);
            ::close(back[0]);
            return;
        }
        mGo = go[1];
        mBack = back[0];
    }
    ~SideChild()
    {
        if (mGo >= 0)
            ::close(mGo); // the child ends at the end of its pipe
        if (mBack >= 0)
            ::close(mBack);
        if (mPid > 0) {
            int status = 0;
            ::waitpid(mPid, &status, 0);
        }
    }
    SideChild(const SideChild &) = delete;
    SideChild &operator=(const SideChild &) = delete;

    // The child's answer to its last request: ready after its warm-up, then a run's seconds.
    double Wait() const
    {
        double t = -1;
        if (mBack < 0 || ::read(mBack, &t, sizeof t) != static_cast<ssize_t>(sizeof t))
            return -1;
        return t;
    }
    // One measured run; its seconds, or -1.
    double Run() const
    {
        const char go = 1;
        if (mGo < 0 || ::write(mGo, &go, 1) != 1)
            return -1;
        return Wait();
    }

private:
    [[noreturn]] static void Serve(double (*side)(const std::string &), const std::string &xml, int cpu, int go,
                                   int back)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        ::sched_setaffinity(0, sizeof set, &set);
        // Freed memory stays mapped in the child, so the warm-up run maps the pages the
        // measured runs reuse. Otherwise every run gave its heap back to the kernel and
        // faulted it in anew (Xerces' DOM blocks are mapped per parse), and those faults,
        // whose cost moves with the machine's load, were most of the Xerces side's time.
        ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
        ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        xercesc::XMLPlatformUtils::Initialize();
        double t = side(xml); // warm-up
        char request = 0;
        while (::write(back, &t, sizeof t) == static_cast<ssize_t>(sizeof t) && ::read(go, &request, 1) == 1)
            t = side(xml);
        ::_exit(0);
    }

    pid_t mPid = -1;
    int mGo = -1;
    int mBack = -1;
};

using benchclock::Median;

// The fastest run of each side and the median over the turns of a run's ratio to the
// other side's run next to it, the two sides taking turns on `cpu`; false when a side
// failed.
bool RunPair(const std::string &xml, int cpu, bool soapFirst, double &soapBest, double &xercesBest, double &ratio)
{
    SideChild soap(SoapSide, xml, cpu), xerces(XercesSide, xml, cpu);
    if (soap.Wait() < 0 || xerces.Wait() < 0)
        return false;
    soapBest = xercesBest = -1;
    std::vector<double> ratios;
    for (int i = 0; i < kRunsPerChild; ++i) {
        double run[2] = {-1, -1}; // soap, xerces
        for (bool soapTurn : {soapFirst, !soapFirst}) {
            const double t = soapTurn ? soap.Run() : xerces.Run();
            if (t <= 0)
                return false;
            run[soapTurn ? 0 : 1] = t;
        }
        soapBest = soapBest < 0 ? run[0] : std::min(soapBest, run[0]);
        xercesBest = xercesBest < 0 ? run[1] : std::min(xercesBest, run[1]);
        ratios.push_back(run[0] / run[1]);
    }
    ratio = Median(ratios);
    return true;
}

// Counters: each side's time (the median over the pairs of each side's fastest run), the
// median over the pairs of a pair's ratio (ratio_vs_xerces, goal <= 1.0) and the spread
// of the groups' medians, (max - min) / ratio_vs_xerces (ratio_spread, goal <= 0.05);
// each goal is named after its figure, as scripts/bench-summary pairs them.
void BM_SoapReadVsXerces(benchmark::State &state)
{
    const std::string xml = WriteResponse(kRecords);
    std::vector<double> soap, xerces, ratios;
    std::vector<std::vector<double>> groupRatios(kGroups);
    // One core for every pair: cores differ, and an unpinned parent moves between
    // them, which the spread would count as the figure's.
    const int cpu = std::max(::sched_getcpu(), 0);
    for (auto _ : state) {
        for (int round = 0; round < kPairsPerGroup; ++round) {
            for (int group = 0; group < kGroups; ++group) {
                double a = -1, b = -1, pairRatio = -1;
                if (!RunPair(xml, cpu, round % 2 == 0, a, b, pairRatio)) {
                    state.SkipWithError("a side failed");
                    return;
                }
                soap.push_back(a);
                xerces.push_back(b);
                ratios.push_back(pairRatio);
                groupRatios[group].push_back(pairRatio);
                if (std::getenv("TERN_BENCH_VERBOSE"))
                    std::fprintf(stderr, "group %d: soap %.1f ms, xerces %.1f ms, ratio %.3f\n", group, a * 1000,
                                 b * 1000, pairRatio);
            }
        }
    }
    std::vector<double> groupMedians;
    for (const auto &g : groupRatios)
        groupMedians.push_back(Median(g));
    const double ratio = Median(ratios);
    auto [lo, hi] = std::minmax_element(groupMedians.begin(), groupMedians.end());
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
