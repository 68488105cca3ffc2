// Fetching server documents of 2 MB and 20 MB side by side in one run, against the
// editorial-server stand-in in demo mode on loopback: the whole fetch (download, open and
// records), and the open and records alone of the same file. fetch_ratio is the 20 MB fetch
// over the 2 MB one (near 10: linear in the bytes; goal fetch_goal), reference_ratio the
// same of a plain read and write of the file; download_share is the part of a fetch not
// spent opening and writing records.
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTernCore.h"
#include "FakeTransDocData.h"
#include "document/LxDocument.h"
#include "SCCoreCommands.h"
#include "document/TernDocFromServer.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Layout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include <unistd.h>

namespace kdfetchbench {

namespace fs = std::filesystem;
using namespace host;

constexpr int32_t kPaddingKey = 0x7E57;

// On the process's stand-in home (the client configuration names one server per
// process), with TernCore's test doubles.
struct FetchEnv : BenchStandinHome {
    std::unique_ptr<Session> session;
    std::map<int, fs::path> stores; // megabytes -> store folder
    bool ok = false;

    FetchEnv() : BenchStandinHome("fetch", false)
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeTransDocData();
        terntest::RegisterFakeTernCore();
        session = std::make_unique<Session>();
        for (int mb : {2, 20})
            stores[mb] = MakeStore(mb);
        ok = port > 0 && standin->LoadDemo(stores.begin()->second.string()) && Login();
    }
    ~FetchEnv()
    {
        TernLoginData::Instance().Close();
        session.reset();
    }

    // A copy of the demo store whose document 301 is padded to about `mb` megabytes.
    fs::path MakeStore(int mb)
    {
        const fs::path store = home / ("store-" + std::to_string(mb));
        fs::copy(fs::path(TERN_BINARY_DIR) / "demo", store, fs::copy_options::recursive);
        const fs::path file = store / "files" / "p301.indd";
        UIDRef doc = session->OpenDocument(file);
        if (doc.IsNull())
            return store;
        std::vector<uint8_t> bytes(static_cast<size_t>(mb) << 20);
        std::mt19937 random(7);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        {
            DatabaseTransaction txn(doc.db);
            GetDocument(doc.db)->WriteBlackBox(kPaddingKey, bytes.data(), static_cast<int32_t>(bytes.size()));
        }
        (void)session->SaveDocument(doc.db);
        (void)session->CloseDocument(doc.db);
        return store;
    }

    bool Login()
    {
        TernLoginData::Instance().Open();
        TernServerCall call;
        SCLogin login;
        login.SetClientKind(2);
        login.SetUserName(L"demo");
        login.SetPassword(L"demo");
        login.SetClientVersionNumbers();
        if (!call.Execute(login, nullptr, ShowErrors::No))
            return false;
        auto* data = terntest::WorkspaceFake<terntest::FakeLoginData, ITernLoginData>(*session);
        data->SetSessionId(login.GetSessionId());
        data->SetUserId(login.GetLoggedUserId());
        data->SetUserName(L"demo");
        data->SetClientKind(2);
        return true;
    }
};

FetchEnv& Env()
{
    static FetchEnv env;
    return env;
}

std::map<int, double> gFetchSeconds;

// Seconds to read the store's document into a new buffer and write it to a new file, the
// fastest of five.
double CopySeconds(const fs::path& store)
{
    const fs::path file = store / "files" / "p301.indd", copy = store / "copy.indd";
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<char> bytes(fs::file_size(file));
        std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(copy, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(bytes.data());
    }
    fs::remove(copy);
    return best;
}

void BM_KdFetchDocument(benchmark::State& state)
{
    FetchEnv& env = Env();
    const int mb = static_cast<int>(state.range(0));
    if (!env.ok || !env.standin->LoadDemo(env.stores[mb].string())) {
        state.SkipWithError("no stand-in");
        return;
    }
    // LoadDemo forgets the session; log in again on this store.
    if (!env.Login()) {
        state.SkipWithError("login failed");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TernDocFromServer fetch;
        fetch.AddDocument(301);
        try {
            fetch.GetDocuments(false, false, false, false);
        } catch (...) {
            state.SkipWithError("fetch failed");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        fetch.CloseDocuments(0);
        state.ResumeTiming();
    }
    gFetchSeconds[mb] = seconds / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * (int64_t{mb} << 20));
    if (gFetchSeconds.count(2) && mb == 20) {
        // Beside it, the document's bytes read from its file into memory and written to a
        // new file, as every fetch must at least do.
        const double reference = CopySeconds(env.stores[20]) / std::max(CopySeconds(env.stores[2]), 1e-9);
        state.counters["fetch_ratio"] = gFetchSeconds[20] / gFetchSeconds[2];
        state.counters["fetch_goal"] = 15;
        state.counters["reference_ratio"] = reference;
    }
}
BENCHMARK(BM_KdFetchDocument)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

// Open and records alone, from the file the fetch downloads.
void BM_KdFetchOpenAndRecords(benchmark::State& state)
{
    FetchEnv& env = Env();
    const int mb = static_cast<int>(state.range(0));
    const fs::path file = env.stores[mb] / "files" / "p301.indd";
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LxDocument document;
        if (!document.Open(file.wstring(), true)) {
            state.SkipWithError("open failed");
            return;
        }
        (void)document.SetDocumentId(301);
        document.SetDocumentVersion(1);
        document.ClearEiTable();
        document.UnlockAllItems();
        document.SaveData();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        document.Close();
        state.ResumeTiming();
    }
    const double open = seconds / static_cast<double>(state.iterations());
    if (gFetchSeconds.count(mb) && gFetchSeconds[mb] > 0)
        state.counters["download_share"] = 1.0 - open / gFetchSeconds[mb];
}
BENCHMARK(BM_KdFetchOpenAndRecords)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace kdfetchbench
