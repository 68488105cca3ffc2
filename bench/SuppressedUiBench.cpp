// Suppressed-UI answers on a managed front document of 200 pages and 2,000 EIs, every EI
// locked and checked out (the walks go to the end): the EI state test (walks the EIs) and
// the pages' EI test (walks the pages) side by side with a plain privilege answer,
// Lacks(54). Counter x_over_lacks54: the answer's time over Lacks(54)'s, measured in the
// same run.
#include "BenchStandinHome.h"
#include "document/LxDocument.h"
#include "document/OvKdPageData.h"
#include "SuppUISuppressedUI.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

#include "app/Session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace suppresseduibench {

namespace suppressedUiBench {

// With kEis this gives 2000 / 200 = 10 EIs per page, the step used below to give each page an EI
// number of its own.
constexpr int kPages = 200;
constexpr int kEis = 2000;

// The front document that the three benchmarks share, along with the Lacks(54) time they are
// compared with. ok stays false unless the document, its pages and both tested answers come out as
// the walks need them, and RunAnswer checks it before timing anything.
struct SuppressedUiBenchEnv : BenchStandinHome {
    std::unique_ptr<host::Session> session;
    LxDocument document;
    bool ok = false;
    double lacksNs = 0;

    SuppressedUiBenchEnv() : BenchStandinHome("suppui")
    {
        session = std::make_unique<host::Session>();
        session->RegisterServices(host::PluginID(tern::kTernCorePrefix));
        TernLoginData::Instance().Open();
        TernPrivileges::Instance().Open();
        host::DocumentSetup setup;
        setup.pages = kPages;
        document = LxDocument(session->NewDocument(setup));
        ok = document.IsValid() && document.SetDocumentId(301);
        document.SetKind(1);
        document.SetCeId(5);
        document.SetStageId(7);
        std::vector<LxPage> pages;
        document.GetPages(pages);
        ok = ok && pages.size() == static_cast<size_t>(kPages);
        for (int ei = 1; ei <= kEis; ++ei) document.SetEiInfo(ei, ei, 0, true, true);
        // Page i gets EI i * 10 + 1: page 0 has EI 1, page 1 has EI 11 and page 199 has EI 1991,
        // so the numbers are distinct and all lie within the EIs set above.
        for (size_t i = 0; i < pages.size(); ++i)
            OvKdPageData(pages[i].GetUIDRef()).SetExtraEiId(static_cast<int>(i) * (kEis / kPages) + 1);
        // These two results are the ones that need a full walk. If either differed, an early exit
        // could be timed instead, so the environment then counts as not set up.
        ok = ok && !SuppUISuppressedUI::EiStateTest() && SuppUISuppressedUI::PagesEisReady();

        // The mean over 2,000 calls spreads the cost of reading the clock, which a single short
        // answer would not hide.
        constexpr int kCalls = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(SuppUISuppressedUI::Lacks(54));
        lacksNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
    }
    // Takes down in the reverse order of the constructor: the document handle is dropped and both
    // singletons are closed while the session still exists.
    ~SuppressedUiBenchEnv()
    {
        document = LxDocument();
        TernPrivileges::Instance().Close();
        TernLoginData::Instance().Close();
        session.reset();
    }
};

SuppressedUiBenchEnv& Env()
{
    // Built on the first call and kept until exit, so the costly setup runs once even though the
    // library may enter a benchmark function several times to settle its iteration count.
    static SuppressedUiBenchEnv env;
    return env;
}

// The answer is a template argument, so each benchmark gets its own instantiation around the same
// timing code.
template <bool (*Answer)()>
void RunAnswer(benchmark::State& state)
{
    SuppressedUiBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("front document not set up");
        return;
    }
    // Timed by hand as well as by the library, because the counter needs the mean in nanoseconds:
    // 5,000 ns against a lacksNs of 50 gives 100.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(Answer());
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["x_over_lacks54"] = env.lacksNs > 0 ? ns / env.lacksNs : 0;
}

// Binds the argument 54, since RunAnswer accepts only functions without parameters. Its own
// counter should come out near 1, a check on the baseline.
bool Lacks54() { return SuppUISuppressedUI::Lacks(54); }

void BM_SuppressedUiLacks54(benchmark::State& state) { RunAnswer<&Lacks54>(state); }
void BM_SuppressedUiEiStateTest(benchmark::State& state) { RunAnswer<&SuppUISuppressedUI::EiStateTest>(state); }
void BM_SuppressedUiPagesEisReady(benchmark::State& state) { RunAnswer<&SuppUISuppressedUI::PagesEisReady>(state); }

BENCHMARK(BM_SuppressedUiLacks54)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuppressedUiEiStateTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuppressedUiPagesEisReady)->Unit(benchmark::kMicrosecond);

} // namespace suppressedUiBench

} // namespace suppresseduibench
