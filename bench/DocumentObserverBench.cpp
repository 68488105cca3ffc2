// TernCore's document observer: new-items handling of 10 boxes pasted into a document of
// 200 against 2,000 boxes (the document's items are gathered once per batch). The
// document-watch responder: converting 20 against 200 legacy insertion points of one story
// when a server document opens.
#include "document/LxDocument.h"
#include "OvModelPlugin.h"
#include "TernIDs.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "core/HostConstants.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Scrap.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <string>
#include <vector>

namespace documentobserverbench {

namespace docobserverbench {

// Times two reactions to document changes: handling freshly pasted boxes, and converting old
// insertion points on a document-open signal. Both benchmarks register the plug-in's
// implementations before creating a session, then build their documents through the host's
// commands. Change notifications are lazy, so where they are delivered decides whether their cost
// falls inside the timed part.
void RegisterTernCore()
{
    // The static's initializer runs once per process, so the second benchmark's call does nothing.
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize();
        if (host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl))
            return true;
        // The ID must be set before the registrar is built, since the registrar takes it from the
        // plug-in.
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
    // Delivered here so that the set-up's notifications don't spill into the caller's timed loop.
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
    // The boxes come from a second document, so the target holds only its 200 or 2,000 before each
    // paste.
    const host::UIDRef source = session.NewDocument(host::DocumentSetup{});
    const std::vector<host::UID> boxes = AddBoxes(source.db, 10);
    const host::Spread* spread = doc.db->Get<host::Spread>(host::GetDocument(doc.db)->Spreads()[0]);
    const host::UIDRef layer(doc.db, spread->LayerFor(host::GetDocument(doc.db)->Layers().front()));
    size_t pastedCount = 0;
    for (auto _ : state) {
        host::UIDList pasted;
        (void)host::ItemCopy::Paste(source.db, boxes, layer, {5, 5}, false, &pasted);
        pastedCount = pasted.size();
        // This delivery stays inside the timing because it brings the observer's work on the
        // pasted items.
        host::ChangeManager::DeliverLazyNotifications();
        state.PauseTiming();
        (void)host::LayoutCmds::DeleteItems(pasted);
        // Deleting the pasted boxes restores the starting count, and delivering now keeps the
        // deletion's notifications out of the next timed paste.
        host::ChangeManager::DeliverLazyNotifications();
        state.ResumeTiming();
    }
    state.counters["pasted"] = static_cast<double>(pastedCount);
}
BENCHMARK(BM_DocObserverPasteNewItems)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// A story of `n` words, each followed by the anchor of a legacy insertion point.
void AddLegacyInsPoints(host::Database* db, int n)
{
    host::UID story = host::kInvalidUID;
    (void)host::TextCmds::NewStory(db, &story);
    const host::UIDRef ref(db, story);
    for (int i = 0; i < n; ++i) {
        const int32_t at = host::TextModel::GetStory(db, story)->TextLength();
        (void)host::TextCmds::InsertText(ref, at, L"word ");
        host::InterfacePtr<host::ICommand> create = host::CmdUtils::CreateCommand(tern::kHidTxtModelCreateCmdBoss);
        create->SetItemList(host::UIDList(ref));
        // The word and its space take five characters, so at + 5 is the position just after them:
        // 5 for a word inserted at 0.
        create->Data().Set(host::IID_IINTDATA, int64_t{at + 5});
        (void)host::CmdUtils::ProcessCommand(create.get());
        if (create->GetItemList().size() != 1)
            continue;
        host::InterfacePtr<host::ICommand> modify = host::CmdUtils::CreateCommand(tern::kHidTxtModelModifyTextCmdBoss);
        // The create command leaves the new insertion point in its item list, which becomes this
        // command's target.
        modify->SetItemList(create->GetItemList());
        modify->Data().Set(host::IID_ISTRINGDATA, L"<@OvLEI@>" + std::to_wstring(1000 + i));
        (void)host::CmdUtils::ProcessCommand(modify.get());
    }
}

void BM_DocResponderLegacyInsPoints(benchmark::State& state)
{
    RegisterTernCore();
    host::Session session;
    session.RegisterServices(host::PluginID(tern::kTernCorePrefix));
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs a new document, as the previous one's points have already been through
        // the conversion.
        const host::UIDRef doc = session.NewDocument(host::DocumentSetup{});
        (void)LxDocument(doc).SetDocumentId(41);
        AddLegacyInsPoints(doc.db, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        // Only this signal is timed; building and closing the document happen while the timer is
        // paused.
        session.Signal(host::kAfterOpenDocSignal, doc);
        state.PauseTiming();
        (void)session.CloseDocument(doc.db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocResponderLegacyInsPoints)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace docobserverbench

} // namespace documentobserverbench
