// The EI content manager, each pair side by side in one run:
// BM_EiUpdateEi updates an EI of 200 tagged nodes over 20 text frames and one of 20 nodes
// over 2 (update_ratio near 10: linear in the nodes);
// BM_EiMapNodeIds maps a flat content of 1,000 same-name siblings and one of 100
// (map_ratio near 10; a per-child count of earlier same-name siblings makes it ~100);
// BM_EiBoxOverflow reports the overflow of an EI with 50 overset stories and one with 5
// (overflow_ratio; each call also fetches the EI's content once from the editorial-server
// stand-in on loopback, a cost the same for both);
// BM_EiAnchorSiblings updates an EI with 5,000 new same-named nodes in one section and
// one with 500, none with a placed node to copy (anchor_ratio, goal "anchor_goal": linear;
// a search through the section for each node made it cubic);
// BM_EiOverflowReport reports the overflow of every EI of a document of 2,000 EIs, each
// with its own frame, and of one of 200, as job 285 does (report_ratio, goal
// "report_goal": linear; reading the whole document for each EI made it quadratic).
#include "BenchClock.h"
#include "ContentManager/LxXMLContent.h"
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "ITernContentManager.h"
#include "document/ITernEIContentManager.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvModelPlugin.h"
#include "OvSerializer.h"
#include "TernIDs.h"
#include "TernLoginData.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "TernEIContentManager.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace eicontentmanagerbench {

namespace eicontentbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchclock::Seconds;

constexpr int32_t kEiType = 6;

// One process-wide HOME, stand-in and TernCore registration: the client configuration is
// read once per process.
struct EiBenchEnv : BenchStandinHome {
    bool ok = false;

    EiBenchEnv() : BenchStandinHome("eicontent")
    {
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"bench");
        ok = port > 0;
    }
    ~EiBenchEnv() { TernLoginData::Instance().Close(); }
};

EiBenchEnv& Env()
{
    static EiBenchEnv env;
    return env;
}

// The stand-in's answer to one content request (command 112) of an EI.
ternpeers::StandinAnswer EiContentAnswer(const std::string& xml, int32_t eiId)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(5);
        d.mData->SetBinaryAt(0, reinterpret_cast<const unsigned char*>(""), 0);
        d.mData->SetBinaryAt(1, reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size()));
        d.mData->SetIntAt(2, 0);
        d.mData->SetStringAt(3, L"Noticia");
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(4);
        record->SetIntAt(0, kEiType);
        record->SetIntAt(1, eiId);
        record->SetIntAt(2, 0);
        record->SetIntAt(3, 0);
        d.mData->SetArrayAt(4, record);
    };
    return answer;
}

// Flat content of `nodes` same-name paragraphs with the given text prefix.
std::string FlatXml(int nodes, const std::string& prefix)
{
    std::string xml = "<EI lastid='" + std::to_string(nodes) + "'>";
    for (int i = 1; i <= nodes; ++i)
        xml += "<p nodeid='" + std::to_string(i) + "'>" + prefix + " " + std::to_string(i) + "</p>";
    return xml + "</EI>";
}

// One session; the EIs' current contents go into its cache together (reading a cache
// record replaces the whole cache).
struct EiSession {
    std::unique_ptr<host::Session> session = std::make_unique<host::Session>();
    std::map<int32_t, std::string> cached;
    ~EiSession()
    {
        host::InterfacePtr<ITernContentManager> contents(session->GetWorkspace());
        if (contents)
            contents->Clear();
    }
    bool Cache(int32_t eiId, const std::string& xml)
    {
        cached[eiId] = xml;
        host::InterfacePtr<ITernContentManager> contents(session->GetWorkspace());
        OvMemSerializer record(nullptr, 0, true);
        bool good = contents && record.WriteInt32(1) && record.WriteInt32(static_cast<int32_t>(cached.size()));
        for (const auto& [id, text] : cached) {
            auto* content = new LxXMLContent(kEiType, id);
            good = good && content->LoadXml(reinterpret_cast<const uint8_t*>(text.data()), text.size()) &&
                   content->Write(record);
            content->Release();
        }
        if (!good || !record.WriteInt32(0))
            return false;
        record.Rewind();
        return contents->ReadCache(record);
    }
};

// A server document (kind 1) of the session with one EI placed over `frames` text
// frames; frame f holds the tagged nodes f * perFrame + 1 ... (f + 1) * perFrame.
struct EiDocument {
    host::UIDRef doc;
    host::InterfacePtr<ITernEIContentManager> manager;
    int32_t documentId = 0;
    int32_t eiId = 0;
    bool ok = false;

    EiDocument(EiSession& es, int32_t docId, int32_t ei, int frames, int perFrame, const std::string& text,
               host::PMRect bounds = {10, 10, 300, 400})
        : documentId(docId), eiId(ei)
    {
        doc = es.session->NewDocument(host::DocumentSetup{});
        LxDocument document(doc);
        document.SetKind(1);
        if (!document.SetDocumentId(documentId))
            return;
        manager = host::InterfacePtr<ITernEIContentManager>(es.session->GetWorkspace());
        host::InterfacePtr<ITernTagUtils> tags(es.session->GetWorkspace());
        if (!manager || !tags)
            return;
        const host::UIDRef spread(doc.db, host::GetDocument(doc.db)->Spreads()[0]);
        const std::wstring wide(text.begin(), text.end());
        for (int f = 0; f < frames; ++f) {
            host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
            if (host::LayoutCmds::NewPageItem(spread, host::kTextFrameBoss, bounds, host::ItemShape::kRectangle,
                                              &frame) != host::kSuccess ||
                host::TextCmds::NewStory(doc.db, &story, frame) != host::kSuccess)
                return;
            LxPageItem item(host::UIDRef(doc.db, frame));
            item.SetEiId(eiId);
            item.SetEiType(2);
            const host::UIDRef ref(doc.db, story);
            for (int n = 0; n < perFrame; ++n) {
                const int32_t node = f * perFrame + n + 1;
                const std::wstring run = wide + L" " + std::to_wstring(node);
                int32_t at = doc.db->Get<host::Story>(story)->TextLength();
                if (host::TextCmds::InsertText(ref, at, run) != host::kSuccess ||
                    tags->ApplyTagAttr(ref, at, static_cast<int32_t>(run.size()),
                                       tags->CreateDataTagAttr(L"p", node, kEiType, eiId)) != 0)
                    return;
            }
        }
        ok = es.Cache(eiId, FlatXml(frames * perFrame, text));
    }
    // The new content as a DOM the update takes over.
    static xercesc::DOMDocument* Dom(const std::string& xml)
    {
        auto* parser = new LxXMLContent(kEiType, 0);
        xercesc::DOMDocument* dom = parser->Parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        parser->Release();
        return dom;
    }
};

void BM_EiUpdateEi(benchmark::State& state)
{
    if (!Env().ok) {
        state.SkipWithError("no stand-in");
        return;
    }
    EiSession es;
    EiDocument large(es, 77, 50, 20, 10, "Old text");
    EiDocument small(es, 78, 51, 2, 10, "Old text");
    if (!large.ok || !small.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    // Alternating texts keep every update a real rewrite.
    const std::string largeXml[2] = {FlatXml(200, "New text"), FlatXml(200, "Old text")};
    const std::string smallXml[2] = {FlatXml(20, "New text"), FlatXml(20, "Old text")};
    double largeTime = 0, smallTime = 0;
    int round = 0;
    for (auto _ : state) {
        xercesc::DOMDocument* largeDom = EiDocument::Dom(largeXml[round % 2]);
        xercesc::DOMDocument* smallDom = EiDocument::Dom(smallXml[round % 2]);
        ++round;
        const auto t0 = Clock::now();
        bool done = large.manager->UpdateEi(large.documentId, largeDom, 10, large.eiId, 0);
        const auto t1 = Clock::now();
        done = small.manager->UpdateEi(small.documentId, smallDom, 10, small.eiId, 0) && done;
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(done);
        largeTime += Seconds(t0, t1);
        smallTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t2));
    }
    state.counters["update_ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
}
BENCHMARK(BM_EiUpdateEi)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EiMapNodeIds(benchmark::State& state)
{
    (void)Env();
    const auto parsed = [](int nodes) {
        auto* content = new LxXMLContent(kEiType, 1);
        const std::string xml = FlatXml(nodes, "x");
        (void)content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        return content;
    };
    LxXMLContent* large[2] = {parsed(1000), parsed(1000)};
    LxXMLContent* small[2] = {parsed(100), parsed(100)};
    double largeTime = 0, smallTime = 0;
    size_t mapped = 0;
    for (auto _ : state) {
        std::map<int32_t, int32_t> largeMap, smallMap;
        const auto t0 = Clock::now();
        large[0]->MapNodeIds(*large[1], largeMap);
        const auto t1 = Clock::now();
        small[0]->MapNodeIds(*small[1], smallMap);
        const auto t2 = Clock::now();
        mapped = largeMap.size() + smallMap.size();
        largeTime += Seconds(t0, t1);
        smallTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t2));
    }
    for (LxXMLContent* content : {large[0], large[1], small[0], small[1]})
        content->Release();
    state.counters["mapped"] = static_cast<double>(mapped);
    state.counters["map_ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
}
BENCHMARK(BM_EiMapNodeIds)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EiBoxOverflow(benchmark::State& state)
{
    if (!Env().ok) {
        state.SkipWithError("no stand-in");
        return;
    }
    // Small frames with two long nodes each: every story overset.
    const std::string text(400, 'w');
    EiSession es;
    EiDocument large(es, 77, 50, 50, 2, text, {10, 10, 60, 40});
    EiDocument small(es, 78, 51, 5, 2, text, {10, 10, 60, 40});
    if (!large.ok || !small.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    const std::string content = FlatXml(1, "x");
    double largeTime = 0, smallTime = 0;
    size_t reported = 0;
    for (auto _ : state) {
        Env().standin->Queue(112, EiContentAnswer(content, large.eiId));
        Env().standin->Queue(112, EiContentAnswer(content, small.eiId));
        std::vector<ITernEIContentManager::overflow> largeOut, smallOut;
        const auto t0 = Clock::now();
        large.manager->GetBoxOverflowInfo(large.documentId, large.eiId, largeOut);
        const auto t1 = Clock::now();
        small.manager->GetBoxOverflowInfo(small.documentId, small.eiId, smallOut);
        const auto t2 = Clock::now();
        reported = largeOut.size() + smallOut.size();
        largeTime += Seconds(t0, t1);
        smallTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t2));
    }
    state.counters["reported"] = static_cast<double>(reported);
    state.counters["overflow_ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
}
BENCHMARK(BM_EiBoxOverflow)->UseManualTime()->Unit(benchmark::kMillisecond);

// A server document (kind 1) of the session with one EI whose content is a head node placed
// in a text frame; updates add `siblings` new same-named nodes to a section.
struct EiSiblingsDocument {
    EiDocument document;
    std::string xml;

    EiSiblingsDocument(EiSession& es, int32_t docId, int32_t ei, int siblings)
        : document(es, docId, ei, 1, 1, "Title")
    {
        xml = "<EI lastid='" + std::to_string(siblings + 2) + "'><p nodeid='1'>Title 1</p><s nodeid='2'>";
        for (int id = 3; id < siblings + 3; ++id)
            xml += "<q nodeid='" + std::to_string(id) + "'>x</q>";
        xml += "</s></EI>";
    }
};

void BM_EiAnchorSiblings(benchmark::State& state)
{
    if (!Env().ok) {
        state.SkipWithError("no stand-in");
        return;
    }
    EiSession es;
    EiSiblingsDocument large(es, 77, 50, 5000);
    EiSiblingsDocument small(es, 78, 51, 500);
    if (!large.document.ok || !small.document.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    double largeTime = 0, smallTime = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        xercesc::DOMDocument* largeDom = EiDocument::Dom(large.xml);
        xercesc::DOMDocument* smallDom = EiDocument::Dom(small.xml);
        const auto t0 = Clock::now();
        bool done = large.document.manager->UpdateEi(77, largeDom, 10, 50, 0);
        const auto t1 = Clock::now();
        if (auto* concrete = dynamic_cast<TernEIContentManager*>(large.document.manager.get()))
            steps = concrete->GetAnchorSearchSteps();
        done = small.document.manager->UpdateEi(78, smallDom, 10, 51, 0) && done;
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(done);
        largeTime += Seconds(t0, t1);
        smallTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t2));
    }
    state.counters["anchor_steps_5000"] = static_cast<double>(steps);
    state.counters["anchor_ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
    state.counters["anchor_goal"] = 15;
}
BENCHMARK(BM_EiAnchorSiblings)->UseManualTime()->Unit(benchmark::kMillisecond);

// A server document (kind 1) of the session with `eis` EIs, each with one small text frame
// whose tagged text runs past it.
struct EiManyDocument {
    host::UIDRef doc;
    host::InterfacePtr<ITernEIContentManager> manager;
    std::vector<int32_t> eiIds;
    bool ok = false;

    EiManyDocument(EiSession& es, int32_t documentId, int eis)
    {
        host::DocumentSetup setup;
        setup.pageWidth = 6000;
        setup.pageHeight = 6000;
        doc = es.session->NewDocument(setup);
        LxDocument document(doc);
        document.SetKind(1);
        if (!document.SetDocumentId(documentId))
            return;
        manager = host::InterfacePtr<ITernEIContentManager>(es.session->GetWorkspace());
        host::InterfacePtr<ITernTagUtils> tags(es.session->GetWorkspace());
        if (!manager || !tags)
            return;
        const host::UIDRef spread(doc.db, host::GetDocument(doc.db)->Spreads()[0]);
        for (int i = 0; i < eis; ++i) {
            const int32_t eiId = 1000 + i;
            const double x = 10 + (i % 100) * 55, y = 10 + (i / 100) * 25;
            host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
            if (host::LayoutCmds::NewPageItem(spread, host::kTextFrameBoss, {x, y, x + 50, y + 20},
                                              host::ItemShape::kRectangle, &frame) != host::kSuccess ||
                host::TextCmds::NewStory(doc.db, &story, frame) != host::kSuccess)
                return;
            LxPageItem item(host::UIDRef(doc.db, frame));
            item.SetEiId(eiId);
            item.SetEiType(2);
            const host::UIDRef ref(doc.db, story);
            const std::wstring run(60, L'w');
            int32_t at = 0;
            if (host::TextCmds::InsertText(ref, at, run) != host::kSuccess ||
                tags->ApplyTagAttr(ref, at, static_cast<int32_t>(run.size()),
                                   tags->CreateDataTagAttr(L"p", 1, kEiType, eiId)) != 0)
                return;
            eiIds.push_back(eiId);
        }
        ok = true;
    }
    // The report of every EI, each fetching its content from the stand-in.
    size_t Report(int32_t documentId)
    {
        for (int32_t eiId : eiIds)
            Env().standin->Queue(112, EiContentAnswer(FlatXml(1, "x"), eiId));
        size_t records = 0;
        manager->VisitBoxOverflows(documentId, eiIds,
                                   [&](size_t, const std::vector<ITernEIContentManager::overflow>& found) {
                                       records += found.size();
                                   });
        return records;
    }
};

void BM_EiOverflowReport(benchmark::State& state)
{
    if (!Env().ok) {
        state.SkipWithError("no stand-in");
        return;
    }
    EiSession es;
    EiManyDocument large(es, 77, 2000);
    EiManyDocument small(es, 78, 200);
    if (!large.ok || !small.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    double largeTime = 0, smallTime = 0;
    size_t reported = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        reported = large.Report(77);
        const auto t1 = Clock::now();
        reported += small.Report(78);
        const auto t2 = Clock::now();
        largeTime += Seconds(t0, t1);
        smallTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t2));
    }
    state.counters["reported"] = static_cast<double>(reported);
    state.counters["report_ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
    state.counters["report_goal"] = 15;
}
BENCHMARK(BM_EiOverflowReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace eicontentbench

} // namespace eicontentmanagerbench
