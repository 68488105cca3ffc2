// Flushing pending tagged-text records: 1,000 records over 10 stories against 100 (the
// ratio should stay near 10: the flush is linear in the records).
#include "document/ITernTagUtils.h"
#include "OvLxTextUpdateManager.h"
#include "OvModelPlugin.h"
#include "TernIDs.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <vector>

namespace taggedtextbench {

namespace taggedtextbench {

void RegisterTernCore()
{
    // The static's initialiser runs once per process, however often the benchmark function is
    // entered.
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize();
        // Another benchmark in the same program may have registered the implementations already;
        // they are then left as they are.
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

// 10 stories, each with `perStory` one-character tags (nodes 1..perStory of EI 21).
void BM_FlushPendingTags(benchmark::State& state)
{
    RegisterTernCore();
    // The argument is the total over 10 stories, so 100 gives 10 tags per story and 1000 gives
    // 100.
    const int perStory = static_cast<int>(state.range(0)) / 10;
    host::Session session;
    host::UIDRef doc = session.NewDocument(host::DocumentSetup{});
    host::InterfacePtr<ITernTagUtils> utils(session.GetWorkspace());
    std::vector<host::UIDRef> stories;
    for (int s = 0; s < 10; ++s) {
        host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
        (void)host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, host::GetDocument(doc.db)->Spreads()[0]),
                                            host::kTextFrameBoss, {10, 10, 300, 200}, host::ItemShape::kRectangle,
                                            &frame);
        (void)host::TextCmds::NewStory(doc.db, &story, frame);
        const host::UIDRef ref(doc.db, story);
        (void)host::TextCmds::InsertText(ref, 0, std::wstring(static_cast<size_t>(perStory) * 2, L'x'));
        // Tag n covers the single character at 2n, and the text holds two characters per tag, so
        // an untagged one separates neighbours. With 10 tags the text has 20 characters and the
        // tags sit at 0, 2, up to 18.
        for (int n = 0; n < perStory; ++n) {
            int32_t at = 2 * n;
            (void)utils->ApplyTagAttr(ref, at, 1, utils->CreateDataTagAttr(L"T", n + 1, 6, 21));
        }
        stories.push_back(ref);
    }
    OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
    for (auto _ : state) {
        // Each record names a node tagged during setup, with the same 6, 21 and n + 1. Queuing is
        // repeated in each iteration and is part of the measured time, together with the flush.
        for (const host::UIDRef& ref : stories)
            for (int n = 0; n < perStory; ++n)
                manager.AddPending({6, 21, n + 1, doc.db->GetRootUID(), ref.uid, ref});
        manager.FlushNow();
    }
    // The manager is reached through Instance() and is not owned here, while its records refer to
    // this session's database; it is reset before the local session goes away.
    manager.Reset();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Arguments should be multiples of 10: 105 would queue only 100 records, because of the integer
// division, yet count 105 items.
BENCHMARK(BM_FlushPendingTags)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace taggedtextbench

} // namespace taggedtextbench
