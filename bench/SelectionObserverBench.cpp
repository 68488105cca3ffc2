// The selection observer's handling of a selection change with every palette that follows
// the selection open (content, autotag, template box, tool info), TernCore's and TernDesk's
// implementations registered in the process: 1,000 selected boxes against 100, each box of
// an EI and tagged. Counter ns_per_item: the time of one handling over the selected boxes;
// per_item_over_100: that over the 100 boxes' per-item time, measured in the same run.
#include "BenchStandinHome.h"
#include "COvLxSelectionObserver.h"
#include "OvPlugin.h"
#include "StaticBenchJuce.h"
#include "TernAutotagPalette.h"
#include "TernContentPalette.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernTemplateBoxPalette.h"
#include "TernToolInfoPalette.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "ui/SelectionManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace selectionobserverbench {

namespace selectionObserverBench {

// Times HandleSelectionChanged on one document that is built once and shared by every benchmark
// argument. The environment's constructor registers the implementations, starts the session and
// the login and privilege singletons, fills a spread with boxes, then creates the palettes and the
// observer; its destructor undoes this in reverse. The handling is passed a default-constructed
// message, so the number of boxes reaches it only through the current selection. For that reason
// each timing must follow a Select call with its own count.
constexpr int kBoxes = 1000;

struct ObserverBenchEnv : BenchStandinHome {
    std::unique_ptr<StaticBenchJuce> juce;
    std::unique_ptr<host::Session> session;
    LxDocument document;
    std::vector<host::UID> boxes;
    std::unique_ptr<TernContentPalette> content;
    std::unique_ptr<TernAutotagPalette> autotag;
    std::unique_ptr<TernTemplateBoxPalette> templateBox;
    std::unique_ptr<TernToolInfoPalette> toolInfo;
    std::unique_ptr<COvLxSelectionObserver> observer;
    std::map<int, double> perItemNs;
    // Becomes true only once the document and its id are accepted, and false again at the first
    // box that cannot be created. The benchmark then skips instead of timing a partly built
    // document.
    bool ok = false;

    ObserverBenchEnv() : BenchStandinHome("selobs")
    {
        juce = std::make_unique<StaticBenchJuce>();
        // This ID stands for the whole plug-in: if it is already in the object model, registering
        // again is left out.
        if (!host::GetObjectModel().FindImplementation(host::ImplementationID(0x186285))) {
            OvPlugin desk;
            desk.SetPluginID(host::PluginID(tern::kTernDeskPrefix));
            host::PlugInRegistrar registrar(desk.GetPluginID());
            desk.RegisterImplementations(registrar);
        }
        session = std::make_unique<host::Session>();
        session->RegisterServices(host::PluginID(tern::kTernCorePrefix));
        TernLoginData::Instance().Open();
        TernPrivileges::Instance().Open();
        // Made now, the selection manager outlives the environment at exit.
        static_cast<void>(host::SelectionManager::Get());
        host::DocumentSetup setup;
        setup.pages = 1;
        const host::UIDRef doc = session->NewDocument(setup);
        document = LxDocument(doc);
        ok = document.IsValid() && document.SetDocumentId(301);
        document.SetEiInfo(21, 21, 0, true, true);
        const host::UIDRef spread(doc.db, host::GetDocument(doc.db)->Spreads()[0]);
        for (int i = 0; ok && i < kBoxes; ++i) {
            host::UID uid = host::kInvalidUID;
            // A grid of 40 boxes per row, 10 wide on a pitch of 12, so neighbours stay 2 apart.
            // The last box, i = 999, is in column 39 of row 24, at x = 478, y = 298.
            const double x = 10 + (i % 40) * 12, y = 10 + (i / 40) * 12;
            ok = host::LayoutCmds::NewPageItem(spread, host::kSplineItemBoss, {x, y, x + 10, y + 10},
                                               host::ItemShape::kRectangle, &uid) == host::kSuccess;
            LxPageItem item(host::UIDRef(doc.db, uid));
            item.SetEiId(21);
            // Tag indexes start at 1 and differ for each box.
            item.SetTagIndex(i + 1);
            // Alternating keeps the mix equal in both selections: 50 templates among the first 100
            // boxes, 500 among all 1,000.
            item.SetIsTemplate(i % 2 == 0);
            boxes.push_back(uid);
        }
        content = std::make_unique<TernContentPalette>();
        autotag = std::make_unique<TernAutotagPalette>();
        templateBox = std::make_unique<TernTemplateBoxPalette>();
        toolInfo = std::make_unique<TernToolInfoPalette>();
        // Their first-show sizes.
        content->setSize(300, 620);
        autotag->setSize(250, 225);
        templateBox->setSize(150, 50);
        toolInfo->setSize(300, 400);
        observer = std::make_unique<COvLxSelectionObserver>();
    }
    ~ObserverBenchEnv()
    {
        // The observer goes before the palettes, and the document handle is emptied while the
        // session that created the document still exists.
        observer.reset();
        toolInfo.reset();
        templateBox.reset();
        autotag.reset();
        content.reset();
        document = LxDocument();
        TernPrivileges::Instance().Close();
        TernLoginData::Instance().Close();
        session.reset();
    }

    // Selects the first `count` boxes; false when the selection manager refuses them.
    bool Select(int count)
    {
        // `count` must not exceed the number of boxes made, since the index below is not
        // range-checked.
        host::UIDList list(document.GetUIDRef().db);
        for (int i = 0; i < count; ++i)
            list.push_back(boxes[static_cast<size_t>(i)]);
        return host::SelectionManager::Get()->SelectItems(list);
    }
    // One handling's time per selected box, over `rounds` handlings.
    double PerItemNs(int count, int rounds)
    {
        // Both `count` and `rounds` are divisors and must be above zero. For example, 20 rounds
        // over 100 boxes taking 40 ms give 2 ms a round and 20,000 ns per box.
        const host::SelectionMessage message;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            observer->HandleSelectionChanged(message);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds /
               count;
    }
};

ObserverBenchEnv& Env()
{
    // Built on the first call, so the setup falls outside the timed loop and the second argument
    // reuses the same document.
    static ObserverBenchEnv env;
    return env;
}

void BM_SelectionObserverAllPalettes(benchmark::State& state)
{
    ObserverBenchEnv& env = Env();
    const int count = static_cast<int>(state.range(0));
    // Selecting `count` first only proves that it is accepted. The 100 boxes must come last,
    // because the baseline below times whatever is selected.
    if (!env.ok || !env.Select(count) || !env.Select(100)) {
        state.SkipWithError("document not set up");
        return;
    }
    const double baseline = env.PerItemNs(100, 20);
    if (!env.Select(count)) {
        state.SkipWithError("boxes not selected");
        return;
    }
    const host::SelectionMessage message;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        env.observer->HandleSelectionChanged(message);
    const double perItem = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations()) / count;
    // Guards against timing a handling that did nothing: the template box palette must hold every
    // selected box, template or not, and the tool info editor must show some text.
    if (env.templateBox->GetBoxes().size() != static_cast<size_t>(count) ||
        env.toolInfo->GetEditor().getText().isEmpty()) {
        state.SkipWithError("the palettes did not hear the selection");
        return;
    }
    state.counters["ns_per_item"] = perItem;
    // A value near 1 means the cost grows linearly: 24,000 ns per box against a baseline of 20,000
    // gives 1.2. With Arg(100) both figures come from the same selection.
    state.counters["per_item_over_100"] = baseline > 0 ? perItem / baseline : 0;
}

BENCHMARK(BM_SelectionObserverAllPalettes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace selectionObserverBench

} // namespace selectionobserverbench
