// Commands per second through TernServerCall::Execute against the editorial-server
// stand-in on loopback, with the same request sent through the bare generated proxy
// in the same run; "layer_vs_bare" is the time of our path over the bare one.
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "SoapData.h"
#include "TernServerCall.h"
#include "TernSoapHttp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace servercallbench {

using Clock = std::chrono::steady_clock;

constexpr int kCommand = 172;

// The stand-in on a free port, TernCore not registered.
BenchStandinHome& GetLoopback()
{
    static BenchStandinHome loopback("servercall", false);
    return loopback;
}

// The next answer: `records` user records in result slot 0.
void QueueAnswer(int records)
{
    ternpeers::StandinAnswer answer;
    // `records` is captured by value because the function object outlives this call. What it
    // builds is allocated in the response's own soap context, and zero records leave slot 0 as an
    // empty array.
    answer.fill = [records](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (int i = 0; i < records; ++i) {
            SOUser user(d.soap);
            user.SetInt(1, i);
            user.SetString(3, L"login" + std::to_wstring(i));
            user.SetString(4, L"User n\u00ba " + std::to_wstring(i));
            list->Append(user.GetArray());
        }
    };
    GetLoopback().standin->Queue(kCommand, answer);
}

class BenchCommand : public SoapCommand {
public:
    // Four parameters, matching the Resize(4) of the bare request.
    BenchCommand() : SoapCommand(kCommand) { InitParams(4); }
};

bool ThroughLayer()
{
    // The call object and the command are made anew each time, so their construction is part of
    // the layer's time.
    TernServerCall call;
    BenchCommand command;
    command.GetParams()->SetIntAt(0, 3);
    command.GetParams()->SetStringAt(1, L"Monday");
    if (!call.Execute(command, nullptr, ShowErrors::No))
        return false;
    benchmark::DoNotOptimize(command.GetData());
    return true;
}

bool ThroughBareProxy(LxSSvrProxy& proxy)
{
    ovs__CRequest request;
    request.mCommandType = kCommand;
    request.mParams = new ovs__array();
    request.mParams->Resize(4);
    request.mParams->SetIntAt(0, 3);
    request.mParams->SetStringAt(1, L"Monday");
    // Runs after slots 0 and 1 are set, which leaves slots 2 and 3 without a value of ours.
    request.mParams->FillEmpty();
    request.SetClientVersion("5.10.77");
    proxy.soap_header(0, true, 0);
    nslx__ExecCommandResponse r;
    const bool answered = proxy.ExecCommand(&request, r) == SOAP_OK;
    benchmark::DoNotOptimize(r.data);
    // The answer lives in the proxy's context, so it is released only after `r.data` has been
    // used. Doing this per call keeps the reused proxy from piling up answers.
    proxy.destroy();
    return answered;
}

void BM_ExecuteVsBareProxy(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    BenchStandinHome& loopback = GetLoopback();
    LxSSvrProxy bare(SOAP_IO_CHUNK, SOAP_IO_CHUNK | SOAP_ENC_ZLIB);
    TernSoapSetIdentity(&bare);
    TernSoapUseDeflate(&bare);
    // The proxy keeps only the pointer; the string belongs to the static loopback object and
    // outlives it.
    bare.soap_endpoint = loopback.endpoint.c_str();
    double layerSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        QueueAnswer(records);
        auto t0 = Clock::now();
        const bool layer = ThroughLayer();
        auto t1 = Clock::now();
        QueueAnswer(records);
        const bool direct = ThroughBareProxy(bare);
        auto t2 = Clock::now();
        if (!layer || !direct) {
            state.SkipWithError(!layer ? "the command failed through the layer" : "the bare proxy's call failed");
            break;
        }
        layerSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Only the layer's share is reported as the iteration time; the bare call shows up in the
        // counters alone.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    loopback.standin->Requests();
    const double n = static_cast<double>(state.iterations());
    state.counters["layer_cmd_per_s"] = layerSeconds > 0 ? n / layerSeconds : 0;
    state.counters["bare_cmd_per_s"] = bareSeconds > 0 ? n / bareSeconds : 0;
    // A ratio of the summed times, not a mean of ratios: 0.6 s against 0.5 s gives 1.2, and over
    // 1,000 iterations that is about 1,667 and 2,000 commands per second.
    state.counters["layer_vs_bare"] = bareSeconds > 0 ? layerSeconds / bareSeconds : 0;
}
BENCHMARK(BM_ExecuteVsBareProxy)->Arg(0)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace servercallbench
