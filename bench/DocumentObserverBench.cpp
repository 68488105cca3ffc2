// TernCore's document observer: new-items handling of 10 boxes pasted into a document of
// 200 against 2,000 boxes (the document's items are gathered once per batch).
#include "LxDocument.h"
#include "OvModelPlugin.h"
#include "TernIDs.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Scrap.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <vector>

namespace docobserverbench {

void RegisterTernCore()
{
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize();
        if (host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl))
            return true;
        OvModelPlugin plugin;
        plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
        host::PlugInRegistrar registrar(plugin.GetPluginID());
        plugin.RegisterImplementations(registrar);
        return true;
    }();
    (void)done;
}

std::vector<host::UID> AddBoxes(host::Database* db, int n)
{
    std::vector<host::UID> out;
    const host::UIDRef spread(db, host::GetDocument(db)->Spreads()[0]);
    for (int i = 0; i < n; ++i) {
        host::UID uid = host::kInvalidUID;
        (void)host::LayoutCmds::NewPageItem(spread, host::kSplineItemBoss, {10, 10, 20, 20}, host::ItemShape::kRectangle,
                                            &uid);
        out.push_back(uid);
    }
    host::ChangeManager::DeliverLazyNotifications();
    return out;
}

void BM_DocObserverPasteNewItems(benchmark::State& state)
{
    RegisterTernCore();
    host::Session session;
    const host::UIDRef doc = session.NewDocument(host::DocumentSetup{});
    LxDocument document(doc);
    (void)document.SetDocumentId(41);
    AddBoxes(doc.db, static_cast<int>(state.range(0)));
    const host::UIDRef source = session.NewDocument(host::DocumentSetup{});
    const std::vector<host::UID> boxes = AddBoxes(source.db, 10);
    const host::Spread* spread = doc.db->Get<host::Spread>(host::GetDocument(doc.db)->Spreads()[0]);
    const host::UIDRef layer(doc.db, spread->LayerFor(host::GetDocument(doc.db)->Layers().front()));
    for (auto _ : state) {
        host::UIDList pasted;
        (void)host::ItemCopy::Paste(source.db, boxes, layer, {5, 5}, false, &pasted);
        host::ChangeManager::DeliverLazyNotifications();
        state.PauseTiming();
        (void)host::LayoutCmds::DeleteItems(pasted);
        host::ChangeManager::DeliverLazyNotifications();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocObserverPasteNewItems)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace docobserverbench
