// The check-in's page synchronisation with 100 pages against 10, side by side in one run,
// against the editorial-server stand-in on loopback. Every returned page record names a
// main preset and two further ones; each record makes sure of its own presets (installed
// already, so no download; an earlier page's presets are not checked again). Counters ms
// (per synchronisation), ensure_calls, and on the 100-page run x_100_over_10 (the time
// ratio; near 10 is linear in the pages).
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "LxDocument.h"
#include "LxODepositarPagina.h"
#include "OvModelPlugin.h"
#include "PresetAnswer.h"
#include "SCCheckInCommands.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernPdfPresetManager.h"
#include "TernServerCall.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "model/Layout.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <unistd.h>

namespace checkinbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const int kPresetIds[3] = {7, 11, 12};

ternpeers::StandinAnswer PresetAnswer(int id)
{
    return terntest::PresetAnswer(id, L"P" + std::to_wstring(id));
}

// The synchronisation's answer: one page record per page, each with the three presets.
ternpeers::StandinAnswer SyncAnswer(int pages)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [pages](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(4);
        d.mData->SetIntAt(1, 0);
        d.mData->SetBoolAt(2, false);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (int p = 1; p <= pages; ++p) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(21);
            for (int i = 0; i < 21; ++i)
                record->SetIntAt(i, 0);
            record->SetStringAt(5, L"");
            record->SetStringAt(9, L"");
            record->SetIntAt(0, p);
            record->SetIntAt(1, 1000 + p);
            record->SetIntAt(6, kPresetIds[0]);
            record->SetStringAt(7, L"P7");
            record->SetIntAt(8, 1);
            record->SetBoolAt(10, false);
            ovs__array* further = record->GetOrCreateArrayAt(14);
            for (int id : {kPresetIds[1], kPresetIds[2]}) {
                ovs__array* preset = soap_new_ovs__array(d.soap, -1);
                preset->Resize(5);
                preset->SetIntAt(0, id);
                preset->SetStringAt(1, L"P" + std::to_wstring(id));
                preset->SetIntAt(2, 1);
                further->Append(preset);
            }
            list->Append(record);
        }
        d.mData->SetIntAt(3, 0);
    };
    return answer;
}

// One process-wide HOME, stand-in, TernCore registration and session: the client
// configuration is read once per process.
struct CheckInBenchEnv : BenchStandinHome {
    std::unique_ptr<host::Session> session;
    bool ok = false;

    CheckInBenchEnv() : BenchStandinHome("checkin")
    {
        session = std::make_unique<host::Session>();
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"bench");
        ok = port > 0;
        for (int id : kPresetIds) {
            standin->Queue(113, PresetAnswer(id));
            TernPdfPresetManager presets;
            ok = ok && presets.InstallPreset(id, L"P" + std::to_wstring(id), 1);
        }
    }
    ~CheckInBenchEnv()
    {
        TernLoginData::Instance().Close();
        session.reset();
    }
};

CheckInBenchEnv& Env()
{
    static CheckInBenchEnv env;
    return env;
}

std::map<int, double> gSyncMs;

void BM_CheckInSyncPages(benchmark::State& state)
{
    CheckInBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("stand-in or presets not ready");
        return;
    }
    const int pages = static_cast<int>(state.range(0));
    host::DocumentSetup setup;
    setup.pages = pages;
    const host::UIDRef doc = env.session->NewDocument(setup);
    LxDocument document(doc);
    if (!document.SetDocumentId(42)) {
        state.SkipWithError("no document record");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        env.standin->Queue(53, SyncAnswer(pages));
        LxODepositarPagina order(false, false, true, true);
        order.SetDocumentForSteps(document);
        TernServerCall call;
        SCSyncDocPages sync;
        SCCheckIn checkIn;
        const auto start = Clock::now();
        const bool done = order.SyncPages(call, sync, checkIn);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++runs;
        if (!done) {
            state.SkipWithError("synchronisation failed");
            break;
        }
        (void)env.standin->Requests();
    }
    (void)env.session->CloseDocument(doc.db);
    const double ms = runs ? total / runs : 0;
    gSyncMs[pages] = ms;
    state.counters["ms"] = ms;
    state.counters["ensure_calls"] = 3.0 * pages;
    if (pages == 100 && gSyncMs.count(10) && gSyncMs[10] > 0)
        state.counters["x_100_over_10"] = ms / gSyncMs[10];
}

} // namespace checkinbench

BENCHMARK(checkinbench::BM_CheckInSyncPages)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
