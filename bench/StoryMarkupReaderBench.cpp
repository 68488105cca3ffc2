// Reading story markup of 10,000 text nodes, each after an instruction (alternately a
// point size and a special character), into an empty story, against one insert of the
// same text into an empty story, side by side in one run. Counters: "reader_over_insert"
// (the cost of the markup walk with its per-node insert and attribute commands over the
// single insert) and "us_per_text_node".
#include "content/LxContentUpdater.h"

#include "app/Session.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <memory>
#include <string>

namespace storymarkupreaderbench {

using namespace host;
XERCES_CPP_NAMESPACE_USE

constexpr int kTextNodes = 10000;

double SecondsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_StoryMarkupReader(benchmark::State& state)
{
    XMLPlatformUtils::Initialize();
    DOMDocument* dom = DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument(nullptr, u"STORY", nullptr);
    DOMElement* markup = dom->getDocumentElement();
    std::wstring plain;
    for (int i = 0; i < kTextNodes; ++i) {
        if (i % 2 == 0) {
            markup->appendChild(dom->createProcessingInstruction(u"CFONTSIZE", i % 4 == 0 ? u"10" : u"14"));
        } else {
            markup->appendChild(dom->createProcessingInstruction(u"EMSPACE", u""));
            plain += L'\u2003';
        }
        markup->appendChild(dom->createTextNode(u"word "));
        plain += L"word ";
    }
    auto session = std::make_unique<Session>();
    Database* db = session->NewDocument(DocumentSetup{}).db;
    LxContentUpdater updater(TextModel::GetWorkspace(db));

    double reader = 0, insert = 0;
    bool ok = true;
    for (auto _ : state) {
        UID a = kInvalidUID, b = kInvalidUID;
        ok = ok && TextCmds::NewStory(db, &a) == kSuccess && TextCmds::NewStory(db, &b) == kSuccess;
        const auto t0 = std::chrono::steady_clock::now();
        int32_t inserted = 0;
        ok = ok && updater.ProcessStoryNode(markup, UIDRef(db, a), 0, &inserted) == 0;
        const auto t1 = std::chrono::steady_clock::now();
        ok = ok && TextCmds::InsertText(UIDRef(db, b), 0, plain) == kSuccess;
        const auto t2 = std::chrono::steady_clock::now();
        ok = ok && inserted == static_cast<int32_t>(plain.size());
        reader += SecondsBetween(t0, t1);
        insert += SecondsBetween(t1, t2);
    }
    if (!ok)
        state.SkipWithError("reading the markup failed");
    state.counters["reader_over_insert"] = reader / std::max(insert, 1e-12);
    state.counters["us_per_text_node"] = 1e6 * reader / (double(kTextNodes) * std::max<int64_t>(state.iterations(), 1));
    session.reset();
    dom->release();
    XMLPlatformUtils::Terminate();
}
BENCHMARK(BM_StoryMarkupReader)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace storymarkupreaderbench
