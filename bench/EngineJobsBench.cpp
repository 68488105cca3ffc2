// Engine jobs over loopback, measured side by side in one run.
// BM_EngineJobLatency: on one keep-alive connection, an "Apply document pages" job with
// one page record and nothing to apply against a request whose code names no job;
// counters unknown_us, job_us and x_job_over_unknown.
// BM_EngineConcurrentClients: 8 clients of 10 such jobs each at once against one client
// of 80 (jobs run one at a time by design); counters one_client_ms, eight_clients_ms
// and x_eight_over_one.
// BM_ClientEngineIdleCpu: a client engine that is not connected, over 2 s; counters
// cpu_ms, wall_ms and cpu_over_wall (near 0: it waits instead of spinning).
#include "TernEngine.h"
#include "TernEngineJobs.h"
#include "soapLxEngineProxy.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace enginejobsbench {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

constexpr int kApplyDocPages = 208;
constexpr int kNoJob = 555;

// A listening engine on a free loopback port, with a thread that runs the queued jobs
// as the main thread's idle task does.
struct LoopbackEngine {
    LoopbackEngine() : engine(TernEngineSettings{true, "127.0.0.1", 0, L"127.0.0.1", TernEngineSettings::kEngineMaxConnections, {}}, queue)
    {
        engine.Start();
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!engine.BindDone() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runner = std::thread([this] {
            while (running) {
                if (!TernRunQueuedJob(queue)) std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    }
    ~LoopbackEngine()
    {
        running = false;
        runner.join();
        engine.Stop();
    }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(engine.ListeningPort()); }

    TernEngineCommangManager queue;
    TernEngine engine;
    std::atomic<bool> running{true};
    std::thread runner;
};

// One request on `proxy`; true when the engine answered.
bool Send(LxEngineProxy& proxy, int commandType)
{
    ovs__CRequest request;
    request.mCommandType = commandType;
    if (commandType == kApplyDocPages) {
        request.mParams = new ovs__array(); // the request deletes it
        request.mParams->Resize(4);
        ovs__array* list = request.mParams->GetOrCreateArrayAt(0);
        list->Resize(1);
        ovs__array* record = list->GetOrCreateArrayAt(0);
        record->Resize(11);
        record->SetIntAt(0, 1);
        record->SetBoolAt(5, false);
        record->SetBoolAt(6, false);
    }
    ide__EngineExecCommandResponse response;
    const bool ok = proxy.EngineExecCommand(&request, response) == SOAP_OK;
    proxy.destroy();
    return ok;
}

struct EndpointHolder {
    std::string url;
};

// A proxy that keeps its connection between requests.
struct KeepAliveProxy : EndpointHolder, LxEngineProxy {
    explicit KeepAliveProxy(const std::string& endpoint)
        : EndpointHolder{endpoint}, LxEngineProxy(url.c_str(), SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING)
    {
        recv_timeout = 30;
    }
};

void BM_EngineJobLatency(benchmark::State& state)
{
    LoopbackEngine e;
    KeepAliveProxy proxy(e.Endpoint());
    double unknownMs = 0, jobMs = 0;
    int failures = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        failures += Send(proxy, kNoJob) ? 0 : 1;
        const auto b = Clock::now();
        failures += Send(proxy, kApplyDocPages) ? 0 : 1;
        const auto c = Clock::now();
        unknownMs += Ms(a, b);
        jobMs += Ms(b, c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["unknown_us"] = unknownMs * 1000 / n;
    state.counters["job_us"] = jobMs * 1000 / n;
    state.counters["x_job_over_unknown"] = unknownMs > 0 ? jobMs / unknownMs : 0;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_EngineJobLatency)->Unit(benchmark::kMicrosecond);

// `clients` threads, each sending `each` jobs on its own connection; the elapsed time.
double RunClients(const std::string& endpoint, int clients, int each, std::atomic<int>& failures)
{
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&] {
            KeepAliveProxy proxy(endpoint);
            for (int n = 0; n < each; ++n)
                if (!Send(proxy, kApplyDocPages)) ++failures;
        });
    for (std::thread& t : threads) t.join();
    return Ms(start, Clock::now());
}

void BM_EngineConcurrentClients(benchmark::State& state)
{
    LoopbackEngine e;
    std::atomic<int> failures{0};
    double oneMs = 0, eightMs = 0;
    for (auto _ : state) {
        oneMs += RunClients(e.Endpoint(), 1, 80, failures);
        eightMs += RunClients(e.Endpoint(), 8, 10, failures);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["one_client_ms"] = oneMs / n;
    state.counters["eight_clients_ms"] = eightMs / n;
    state.counters["x_eight_over_one"] = oneMs > 0 ? eightMs / oneMs : 0;
    state.counters["failures"] = failures.load();
}
BENCHMARK(BM_EngineConcurrentClients)->Unit(benchmark::kMillisecond);

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

void BM_ClientEngineIdleCpu(benchmark::State& state)
{
    TernEngineCommangManager queue;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        TernEngine engine(TernEngineSettings{false, {}, 0, L"127.0.0.1", TernEngineSettings::kEngineMaxConnections, {}},
                          queue);
        engine.Start();
        const double cpuBefore = CpuMs();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        wall += Ms(start, Clock::now());
        cpu += CpuMs() - cpuBefore;
        engine.Stop();
    }
    state.counters["cpu_ms"] = cpu;
    state.counters["wall_ms"] = wall;
    state.counters["cpu_over_wall"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_ClientEngineIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace enginejobsbench
