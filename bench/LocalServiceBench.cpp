// Round trips through the local service on loopback, each caller on a kept-alive
// connection of its own: AreYouReady (answered on the connection thread) with 50 concurrent callers
// against 1, and an empty order (queued, run by a drain thread playing the idle task,
// answered) with 10 callers against 1. Compare the per-call times of each pair.
#include "DesktopStandin.h"
#include "LxMiniSSvrHandlers.h"
#include "LxMiniSSvrImpl.h"
#include "LxMiniSSvrOrders.h"
#include "LxOrden.h"
#include "LxOrdenManager.h"
#include "soapH.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace localservicebench {

class EmptyOrder : public LxOrden {
public:
    EmptyOrder() : LxOrden(0, true) {}
    void Ejecutar() override { Signal(); }
};

constexpr int kCallsPerRun = 400;

// Runs `calls` calls of `request`'s kind spread over `callers` threads; returns failures.
template <typename Request>
int CallMany(int port, int callers, int calls)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < callers; ++c)
        threads.emplace_back([&, port] {
            ternpeers::LocalServiceCaller caller(port);
            caller.recv_timeout = caller.send_timeout = 30;
            soap_set_mode(&caller, SOAP_IO_KEEPALIVE); // one connection per caller
            Request request;
            for (int i = 0; i < calls / callers; ++i) {
                mlx__Response r;
                if (caller.Command(&request, r) != SOAP_OK) ++failures;
                caller.destroy();
            }
        });
    for (auto& t : threads) t.join();
    return failures.load();
}

void BM_LocalServiceAreYouReady(benchmark::State& state)
{
    const int callers = static_cast<int>(state.range(0));
    LxMiniSSvrImpl service(0);
    if (!service.Start()) {
        state.SkipWithError("the local service did not start");
        return;
    }
    for (auto _ : state)
        if (CallMany<mlx__AreYouReady_Request>(service.GetPort(), callers, kCallsPerRun) != 0)
            state.SkipWithError("a call failed");
    state.SetItemsProcessed(state.iterations() * (kCallsPerRun / callers) * callers);
    state.counters["callers"] = callers;
}
BENCHMARK(BM_LocalServiceAreYouReady)->Arg(1)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LocalServiceEmptyOrder(benchmark::State& state)
{
    const int callers = static_cast<int>(state.range(0));
    LxMiniSSvrHandlers handlers;
    handlers.order = [](mlx__Command_Request&, mlx__Command_Response& response) {
        LxMiniSSvrQueueAndWait(std::make_unique<EmptyOrder>(), response);
    };
    LxMiniSSvrSetHandlers(handlers);
    LxMiniSSvrImpl service(0);
    if (!service.Start()) {
        state.SkipWithError("the local service did not start");
        return;
    }
    std::atomic<bool> done{false};
    std::thread idle([&] {
        while (!done)
            if (!LxOrdenManager::Instance().RunNext()) std::this_thread::yield();
    });
    for (auto _ : state)
        if (CallMany<mlx__ClientCloseSession_Request>(service.GetPort(), callers, kCallsPerRun) != 0)
            state.SkipWithError("a call failed");
    done = true;
    idle.join();
    service.Stop();
    LxMiniSSvrSetHandlers({});
    state.SetItemsProcessed(state.iterations() * (kCallsPerRun / callers) * callers);
    state.counters["callers"] = callers;
}
BENCHMARK(BM_LocalServiceEmptyOrder)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace localservicebench
