// Pasting tagged text into a story of a server document with 200 stories against one with
// 20: the paste looks for the pasted tag in every story of the document (a node is tagged
// once per document), so the ratio should stay near 10.
#include "ITernLoginData.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvLxTextUpdateManager.h"
#include "OvModelPlugin.h"
#include "TernIDs.h"
#include "TernLoginData.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "output/Scrap.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

namespace textprocessorsbench {

namespace textprocessorsbench {

void RegisterTernCoreForPaste()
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

// A new story "<text>" in a new text frame of EI `eiId`, its text tagged for `node` of EI 21.
host::UIDRef PasteBenchStory(ITernTagUtils* utils, const host::UIDRef& doc, const std::wstring& text,
                             int32_t eiId, int32_t node)
{
    host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
    (void)host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, host::GetDocument(doc.db)->Spreads()[0]),
                                        host::kTextFrameBoss, {10, 10, 300, 200}, host::ItemShape::kRectangle, &frame);
    (void)host::TextCmds::NewStory(doc.db, &story, frame);
    LxPageItem(host::UIDRef(doc.db, frame)).SetEiId(eiId);
    const host::UIDRef ref(doc.db, story);
    (void)host::TextCmds::InsertText(ref, 0, text);
    if (node > 0) {
        int32_t at = 0;
        (void)utils->ApplyTagAttr(ref, at, static_cast<int32_t>(text.size()),
                                  utils->CreateDataTagAttr(L"T", node, 6, 21));
    }
    return ref;
}

// Each iteration pastes "World" (node 9999 of EI 21, from a second document) into a story of
// EI 21 and takes it out again (not timed).
void BM_PasteTaggedText(benchmark::State& state)
{
    RegisterTernCoreForPaste();
    const int stories = static_cast<int>(state.range(0));
    host::Session session;
    TernLoginData::Instance().Open();
    host::InterfacePtr<ITernLoginData> login(session.GetWorkspace());
    if (login) {
        login->SetPref12(1);
        login->SetPref16(true);
    }
    host::InterfacePtr<ITernTagUtils> utils(session.GetWorkspace());
    host::ObjRef<host::HostObject> preBoss = host::GetObjectModel().CreateObject(tern::kTernTextPreProcessBoss);
    host::ObjRef<host::HostObject> postBoss = host::GetObjectModel().CreateObject(tern::kTernTextPostProcessBoss);
    host::InterfacePtr<host::ITextCommandPreProcess> pre(preBoss.get(), host::IID_ITEXTCOMMANDPREPROCESS);
    host::InterfacePtr<host::ITextCommandPostProcess> post(postBoss.get(), host::IID_ITEXTCOMMANDPOSTPROCESS);
    if (!utils || !login || !pre || !post) {
        state.SkipWithError("TernCore's interfaces are missing");
        return;
    }
    host::TextProcessors::Add(pre.get());
    host::TextProcessors::Add(post.get());

    host::UIDRef doc = session.NewDocument(host::DocumentSetup{});
    (void)LxDocument(doc).SetDocumentId(301);
    for (int s = 1; s < stories; ++s)
        (void)PasteBenchStory(utils.get(), doc, L"Tagged text " + std::to_wstring(s), 21, s);
    const host::UIDRef target = PasteBenchStory(utils.get(), doc, L"[]", 21, 0);
    host::UIDRef second = session.NewDocument(host::DocumentSetup{});
    const host::UIDRef source = PasteBenchStory(utils.get(), second, L"World", 21, 9999);

    OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
    for (auto _ : state) {
        if (host::ItemCopy::CopyText(source, 0, 5, target, 1, 0) != host::kSuccess) {
            state.SkipWithError("the paste failed");
            break;
        }
        state.PauseTiming();
        (void)host::TextCmds::DeleteText(target, 1, 5);
        OvLxTextUpdateManager::CommitRecorded(target);
        manager.Reset();
        state.ResumeTiming();
    }
    host::TextProcessors::Remove(pre.get());
    host::TextProcessors::Remove(post.get());
    manager.Reset();
    TernLoginData::Instance().Close();
    state.counters["stories"] = stories;
}
BENCHMARK(BM_PasteTaggedText)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace textprocessorsbench

} // namespace textprocessorsbench
