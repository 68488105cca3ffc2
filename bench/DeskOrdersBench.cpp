// The orders queue's round trip: a requester adds an order and waits; the main thread's
// idle cycle takes it (Front), runs it (Ejecutar, which signals) and removes it; the
// requester wakes and deletes it. Run with 1 and with 8 requester threads side by side:
// the per-order time with 8 against 1 shows what contention on the queue's lock costs
// (goal: 8 requesters at most 3 times the per-order time of 1).
#include "LxOrden.h"
#include "LxOrdenManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace deskordersbench {

class BenchOrder : public LxOrden {
public:
    BenchOrder() : LxOrden(1, true) {}
    void Ejecutar() override { Signal(); }
};

constexpr int kOrdersPerRun = 800;

void BM_DeskOrdersRoundTrip(benchmark::State& state)
{
    const int requesters = static_cast<int>(state.range(0));
    const int each = kOrdersPerRun / requesters;
    LxOrdenManager queue;
    for (auto _ : state) {
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (int r = 0; r < requesters; ++r)
            threads.emplace_back([&] {
                for (int i = 0; i < each; ++i) {
                    auto* order = new BenchOrder;
                    queue.Add(order);
                    order->Wait();
                    delete order;
                }
                ++finished;
            });
        // The main thread: one order per idle cycle, as the idle task runs them.
        while (finished.load() < requesters)
            if (!queue.RunNext()) std::this_thread::yield();
        for (auto& t : threads) t.join();
    }
    state.SetItemsProcessed(state.iterations() * each * requesters);
    state.counters["requesters"] = requesters;
}
BENCHMARK(BM_DeskOrdersRoundTrip)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace deskordersbench
