// TernDesk's idle round when there is nothing to do (refresh interval not reached, no
// link error, no messages, no order) against an idle task that does nothing at all, side
// by side in one run: the difference is what every idle cycle of the host pays.
#include "BenchStandinHome.h"
#include "ITernLoginData.h"
#include "OvIdleTask.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace idletaskbench {

namespace idletaskbench {

class EmptyIdleTask : public host::CPMUnknown<host::IIdleTask> {
public:
    using CPMUnknown::CPMUnknown;
    uint32_t RunTask(uint32_t) override { return kNextEventCycle; }
    std::string TaskName() const override { return "empty"; }
};

struct IdleBenchEnv : BenchStandinHome {
    host::ManualClock clock;
    std::unique_ptr<host::Session> session;

    IdleBenchEnv() : BenchStandinHome("idle")
    {
        session = std::make_unique<host::Session>(&clock);
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"bench");
        host::InterfacePtr<ITernLoginData> login(session->GetWorkspace());
        if (login) {
            login->SetUserId(7);
            login->SetRefreshMinutes(5);
        }
    }
    ~IdleBenchEnv() { TernLoginData::Instance().Close(); }
};

template <typename Task>
void RunRounds(benchmark::State& state)
{
    IdleBenchEnv env;
    Task task(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(task.RunTask(0));
    state.SetItemsProcessed(state.iterations());
}

void BM_IdleRoundNothingToDo(benchmark::State& state) { RunRounds<OvIdleTask>(state); }
void BM_IdleRoundEmptyTask(benchmark::State& state) { RunRounds<EmptyIdleTask>(state); }
BENCHMARK(BM_IdleRoundNothingToDo);
BENCHMARK(BM_IdleRoundEmptyTask);

} // namespace idletaskbench

} // namespace idletaskbench
