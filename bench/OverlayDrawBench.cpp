// The screen drawing of the overlays, with TernCore's layer holders and TernDesk's
// drawing classes: the end of a spread with 1,000 annotation shapes and regions against
// 100 (time and port calls per shape); 50 spreads whose regions come from their master
// (kept between draws) against 50 holding the same regions themselves; the adornments of
// 10,000 composed lines against 1,000 with tag marks and the untagged band on (per line,
// with the host's composing of the lines beside it).
#include "BenchAnnotShape.h"
#include "CountingPort.h"
#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "OvModelPlugin.h"
#include "TernIDs.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/IOvLxPreferences.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "OvDrawRegistration.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "ui/DrawEvents.h"
#include "ui/TextAdornments.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace overlaydrawbench {

namespace overlaydrawbench {

using Clock = std::chrono::steady_clock;

// Runs f exactly once on the calling thread and returns its wall time in seconds. The clock is
// steady, so a change of the system time during a run cannot distort the difference.
template <class F>
double SecondsOf(F&& f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// TernCore from its objects, and TernDesk's implementations with the drawing classes.
void RegisterPlugIns()
{
    // The initializer of a function-local static runs on the first call and never again, so every
    // benchmark can call this function first without registering anything twice.
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize();
        // One implementation stands for the whole plug-in: if it is already known to the object
        // model, the block is skipped, which avoids a second registration of the rest.
        if (!host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) {
            OvModelPlugin plugin;
            plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
            // The registrar takes its ID from the plug-in, so SetPluginID has to come before this
            // line.
            host::PlugInRegistrar registrar(plugin.GetPluginID());
            plugin.RegisterImplementations(registrar);
        }
        if (!host::GetObjectModel().FindImplementation(tern::kLxDrawEvtHandlerImpl)) {
            host::PlugInRegistrar registrar{host::PluginID(tern::kTernDeskPrefix)};
            // The implementations form a linked list that ends in null. Their entries go to the
            // same registrar as the drawing classes added after the loop, so both are registered
            // under one plug-in ID.
            for (TernImplementationNode* node = OvDeskImplementations::Head(); node; node = node->next)
                registrar.RegisterImplementation(node->entry);
            RegisterOverlayDrawing(registrar);
        }
        return true;
    }();
    (void)done;
}

// The overlays switched on in the session's preferences.
void ShowOverlays(host::Session& session)
{
    // Without the preferences interface the function returns quietly and the overlays keep
    // whatever settings they had.
    host::InterfacePtr<IOvLxPreferences> prefs(host::QueryAs<IOvLxPreferences>(session.GetWorkspace()));
    if (!prefs)
        return;
    prefs->SetShowAnnotLayer(true);
    prefs->SetShowAutotagLayer(true);
    prefs->SetShowRedPage(true);
    prefs->SetShowTagMarks(true);
    prefs->SetShowUntagged(true);
}

// The caller owns the returned reference and keeps it in a local beside the interface it queries
// from it, so the object lasts as long as the draws of that run.
host::ObjRef<host::HostObject> NewHandler() { return host::GetObjectModel().CreateObject(tern::kLxDrawEHSrvcBoss); }

TernAutotagLayer* AutotagLayer(host::Database* db, host::UID spread)
{
    // Gives null when the spread lacks the autotag data interface. The interface reference is
    // released on return, so the plain layer pointer is good only while the spread's own data
    // keeps the layer.
    host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
    return data ? data->GetLayer() : nullptr;
}

// `shapes` annotation shapes (half notes, half 20-point sketches) and as many regions.
void FillSpread(host::Database* db, host::UID spread, int shapes)
{
    // One transaction covers the additions to both layers and ends when the function returns.
    host::DatabaseTransaction txn(db);
    OvAnnotLayer* annot = host::InterfacePtr<IOvAnnotDataPersist>(host::UIDRef(db, spread))->GetLayer();
    TernAutotagLayer* autotag = AutotagLayer(db, spread);
    for (int i = 0; i < shapes; ++i) {
        annot->AddShape(BenchAnnotShape(i, L"A note about the headline."));
        // The two remainders repeat together only after 3,500 regions, so up to 1,000 regions all
        // get different positions: region 600 lies at (100, 600), region 100 at (100, 100).
        auto* region = new TernAutotagRegionShape(i % 500, i % 700, 60, 40);
        region->SetSpreadId(spread);
        autotag->AddShape(region);
    }
}

void BM_OverlaySpreadDraw(benchmark::State& state)
{
    // Registration comes before the session, so that the objects the session creates find the
    // implementations in place.
    RegisterPlugIns();
    host::Session session;
    ShowOverlays(session);
    // Builds a fresh document, draws its first spread `rounds` times and returns the fastest
    // draw's seconds per shape. The port calls per draw come back through `calls`.
    auto run = [&](int shapes, int rounds, long& calls) {
        host::UIDRef doc = session.NewDocument(host::DocumentSetup{});
        const host::UID spread = host::GetDocument(doc.db)->Spreads()[0];
        FillSpread(doc.db, spread, shapes);
        host::ObjRef<host::HostObject> boss = NewHandler();
        host::InterfacePtr<host::IDrwEvtHandler> handler(host::QueryAs<host::IDrwEvtHandler>(boss.get()));
        tern_bench::CountingPort port;
        host::DrawEventData data{host::UIDRef(doc.db, spread), &port, {}, 0, nullptr};
        handler->HandleEvent(host::kEndSpreadMessage, &data); // notes laid out once
        // The untimed draw above also went through the port. Without this reset, a run of 50
        // rounds would divide the calls of 51 draws by 50.
        port.calls = 0;
        // The fastest draw: a loaded machine only ever adds to a draw's time.
        double fastest = 1e9;
        for (int r = 0; r < rounds; ++r)
            fastest = std::min(fastest, SecondsOf([&] { handler->HandleEvent(host::kEndSpreadMessage, &data); }));
        // A whole-number division: it is exact when every draw makes the same number of calls,
        // otherwise the remainder is dropped.
        calls = port.calls / rounds;
        if (session.CloseDocument(doc.db) != host::kSuccess)
            state.SkipWithError("document not closed");
        // FillSpread adds `shapes` annotations and as many regions, so 100 means 200 drawn shapes
        // and 1,000 means 2,000. The call counters below divide by the same totals.
        return fastest / (2.0 * shapes);
    };
    // Starting at 1e9 lets the first measured run replace the value. The times keep the minimum
    // over all iterations, while the call counts are those of the last one.
    double small = 1e9, large = 1e9;
    long smallCalls = 0, largeCalls = 0;
    for (auto _ : state) {
        small = std::min(small, run(100, 50, smallCalls));
        large = std::min(large, run(1000, 20, largeCalls));
    }
    state.counters["us_per_shape_100"] = small * 1e6;
    state.counters["us_per_shape_1000"] = large * 1e6;
    state.counters["calls_per_draw_1000"] = static_cast<double>(largeCalls);
    // Near 1 when the time grows in step with the number of shapes; ten times the shapes at twenty
    // times the draw time gives 2. The lower bound on the divisor prevents a division by zero.
    state.counters["time_per_shape_ratio"] = large / std::max(small, 1e-12);
    // Goals are only reported beside the measured values; nothing here compares the two or fails
    // the benchmark.
    state.counters["time_per_shape_goal"] = 1.5;
    state.counters["calls_per_shape_ratio"] = (largeCalls / 2000.0) / std::max(smallCalls / 200.0, 1e-12);
    state.counters["calls_per_shape_goal"] = 1.5;
}
// An iteration also builds, fills and closes both documents, so the time the library prints is not
// the drawing time; the counters hold that.
BENCHMARK(BM_OverlaySpreadDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50 spreads of one page each; 10 regions on the master page, or on every page itself.
void BM_OverlayMasterRegionsDraw(benchmark::State& state)
{
    RegisterPlugIns();
    host::Session session;
    ShowOverlays(session);
    // Returns the seconds for one pass over all spreads of the document, averaged over `rounds`.
    auto run = [&](bool onMaster, int rounds) {
        host::DocumentSetup setup;
        setup.pages = 50;
        host::UIDRef doc = session.NewDocument(setup);
        host::Document* d = host::GetDocument(doc.db);
        std::vector<host::UID> holders;
        // The master case creates 10 regions in one layer, the other 10 in each spread's own
        // layer.
        if (onMaster)
            holders.push_back(d->MasterSpreads()[0]);
        else
            holders = d->Spreads();
        for (host::UID spread : holders) {
            TernAutotagLayer* layer = AutotagLayer(doc.db, spread);
            for (int i = 0; i < 10; ++i) {
                // The positions run from (20, 40) for the first region to (290, 490) for the
                // tenth.
                auto* region = new TernAutotagRegionShape(20 + i * 30, 40 + i * 50, 25, 40);
                // IDs run from 1 to 10 and start again on each holder, so they tell regions apart
                // only within one layer.
                region->SetRegionId(static_cast<uint32_t>(i + 1));
                region->SetSpreadId(spread);
                layer->AddShape(region);
            }
            // Saved once all ten regions are in the layer; a save inside the loop would miss those
            // added after it.
            if (!layer->SaveToBlackBox())
                state.SkipWithError("regions not saved");
        }
        host::ObjRef<host::HostObject> boss = NewHandler();
        host::InterfacePtr<host::IDrwEvtHandler> handler(host::QueryAs<host::IDrwEvtHandler>(boss.get()));
        tern_bench::CountingPort port;
        auto drawAll = [&] {
            for (host::UID spread : d->Spreads()) {
                // The event data names its spread, so each spread needs a new one, while the
                // handler and the port stay the same for the whole run.
                host::DrawEventData data{host::UIDRef(doc.db, spread), &port, {}, 0, nullptr};
                handler->HandleEvent(host::kEndSpreadMessage, &data);
            }
        };
        drawAll(); // the master regions made once
        // All rounds are timed as one block, so the result is a mean and not the fastest pass.
        const double s = SecondsOf([&] {
            for (int r = 0; r < rounds; ++r)
                drawAll();
        });
        if (session.CloseDocument(doc.db) != host::kSuccess)
            state.SkipWithError("document not closed");
        return s / rounds;
    };
    // Sums over the iterations: the millisecond counters divide them by the iteration count, while
    // the ratio needs no division because both sides ran equally often.
    double master = 0, own = 0;
    for (auto _ : state) {
        master += run(true, 20);
        own += run(false, 20);
    }
    state.counters["ms_master_regions"] = master / state.iterations() * 1e3;
    state.counters["ms_own_regions"] = own / state.iterations() * 1e3;
    state.counters["master_ratio"] = master / std::max(own, 1e-12);
    state.counters["master_ratio_goal"] = 2;
}
BENCHMARK(BM_OverlayMasterRegionsDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

// A frame of `lines` one-line paragraphs, every other one tagged.
void BM_OverlayAdornments(benchmark::State& state)
{
    RegisterPlugIns();
    host::Session session;
    ShowOverlays(session);
    host::InterfacePtr<ITernTagUtils> utils(session.GetWorkspace());
    // Each call of `run` overwrites this, so it has to be added to its sum before the next call.
    double hostPart = 0; // the last run's host part per line
    auto run = [&](int lines, int rounds) {
        host::UIDRef doc = session.NewDocument(host::DocumentSetup{});
        LxDocument(doc).SetKind(1);
        host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
        std::wstring text;
        // Fourteen characters and the return that ends the paragraph make 15 per line, the figure
        // the tagging loop below counts with.
        for (int i = 0; i < lines; ++i)
            text += L"A line of text\r";
        // The steps run in order and stop at the first failure, as the story needs the new frame's
        // UID and the text needs the story's. The frame grows by 20 units per line, to a height of
        // 20,000 for 1,000 lines.
        if (host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, host::GetDocument(doc.db)->Spreads()[0]),
                                          host::kTextFrameBoss, {10, 10, 400, 10 + lines * 20.0},
                                          host::ItemShape::kRectangle, &frame) != host::kSuccess ||
            host::TextCmds::NewStory(doc.db, &story, frame) != host::kSuccess ||
            host::TextCmds::InsertText(host::UIDRef(doc.db, story), 0, text) != host::kSuccess)
            state.SkipWithError("no story");
        const host::UIDRef ref(doc.db, story);
        for (int i = 0; i < lines; i += 2) {
            // Start of paragraph i: for i = 2 it is 30, after two paragraphs of 15 characters. The
            // tagged length of 15 takes in the closing return.
            int32_t at = i * 15;
            if (utils->ApplyTagAttr(ref, at, 15, utils->CreateDataTagAttr(L"T", i + 1, 6, 21)) != host::kSuccess)
                state.SkipWithError("no tag");
        }
        host::TextAdornmentDrawer drawer;
        drawer.AddGlobal(tern::kTernGTAServiceProviderBoss);
        tern_bench::CountingPort port;
        // An untimed first draw keeps the costs that arise only once out of the timed rounds.
        drawer.DrawFrame(doc.db, frame, &port, host::PMMatrix(), 0);
        const double s = SecondsOf([&] {
            for (int r = 0; r < rounds; ++r)
                drawer.DrawFrame(doc.db, frame, &port, host::PMMatrix(), 0);
        });
        // The host's own part: composing the lines and runs the adornments get.
        const double h = SecondsOf([&] {
            // Repeated as often as the full draw, so both times can be divided by the same rounds
            // and lines. It is measured separately and not subtracted from the draw time.
            for (int r = 0; r < rounds; ++r)
                benchmark::DoNotOptimize(host::TextAdornmentDrawer::LinesOf(doc.db, frame).size());
        });
        if (session.CloseDocument(doc.db) != host::kSuccess)
            state.SkipWithError("document not closed");
        hostPart = h / rounds / lines;
        return s / rounds / lines;
    };
    double small = 0, large = 0, hostSmall = 0, hostLarge = 0;
    for (auto _ : state) {
        // Ten rounds of 1,000 lines and one round of 10,000 both draw 10,000 lines in the timed
        // part, so neither size is judged on a much smaller sample.
        small += run(1000, 10);
        hostSmall += hostPart;
        large += run(10000, 1);
        hostLarge += hostPart;
    }
    state.counters["us_per_line_1000"] = small / state.iterations() * 1e6;
    state.counters["us_per_line_10000"] = large / state.iterations() * 1e6;
    state.counters["per_line_ratio"] = large / std::max(small, 1e-12);
    state.counters["host_lines_ratio"] = hostLarge / std::max(hostSmall, 1e-12);
    // The part of the large run's time spent on composing lines: 3 µs of 4 µs per line gives 0.75.
    // A high share means the per-line ratio mostly reflects the host and not the adornments.
    state.counters["host_share_10000"] = hostLarge / std::max(large, 1e-12);
    state.counters["per_line_goal"] = 1.5;
}
BENCHMARK(BM_OverlayAdornments)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace overlaydrawbench

} // namespace overlaydrawbench
