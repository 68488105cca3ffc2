// The content updater's story insertion, side by side in one run:
// BM_ContentUpdaterChildren inserts an element of 1,000 text children with a character
// keyword before each into a new story (one insert command and one attribute application
// per child); BM_ContentUpdaterOneInsert inserts the same text with one insert command.
// Their ratio is the cost of splitting the text into children: per insert command and
// per attribute application. The data tag is left out (TernCore's tag utilities are not
// registered here).
#include "ContentManager/LxXMLContent.h"
#include "TernContentUpdater.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <set>
#include <string>

namespace contentupdaterbench {

using namespace host;

constexpr int kChildren = 1000;

std::string ChildrenXml()
{
    std::string xml = "<p>";
    for (int i = 0; i < kChildren; ++i)
        xml += (i % 2 ? "<?CBOLD on?>" : "<?CSCRIPT superscript?>") + std::string("word ") + std::to_string(i) + " ";
    return xml + "</p>";
}

struct UpdaterBenchDocument {
    UpdaterBenchDocument()
    {
        xercesc::XMLPlatformUtils::Initialize();
        session = std::make_unique<Session>();
        doc = session->NewDocument(DocumentSetup{});
        const std::string xml = ChildrenXml();
        content = new LxXMLContent(6, 1);
        ok = content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        for (int i = 0; i < kChildren; ++i)
            plain += L"word " + std::to_wstring(i) + L" ";
    }
    ~UpdaterBenchDocument() { content->Release(); }
    UIDRef NewStory()
    {
        UID story = kInvalidUID;
        return TextCmds::NewStory(doc.db, &story) == kSuccess ? UIDRef(doc.db, story) : UIDRef();
    }
    std::unique_ptr<Session> session;
    UIDRef doc;
    LxXMLContent* content = nullptr;
    std::wstring plain;
    bool ok = false;
};

void BM_ContentUpdaterChildren(benchmark::State& state)
{
    UpdaterBenchDocument bench;
    if (!bench.ok) {
        state.SkipWithError("no content");
        return;
    }
    TernContentUpdater updater(TextModel::GetWorkspace(bench.doc.db));
    for (auto _ : state) {
        state.PauseTiming();
        const UIDRef story = bench.NewStory();
        std::set<UID> inlines;
        state.ResumeTiming();
        updater.InsertContent(bench.content->GetDocument()->getDocumentElement(), story, kInvalidUID, 1, 2, 3,
                              inlines);
    }
    state.counters["children"] = kChildren;
}
BENCHMARK(BM_ContentUpdaterChildren)->Unit(benchmark::kMillisecond);

void BM_ContentUpdaterOneInsert(benchmark::State& state)
{
    UpdaterBenchDocument bench;
    for (auto _ : state) {
        state.PauseTiming();
        const UIDRef story = bench.NewStory();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TextCmds::InsertText(story, 0, bench.plain));
    }
}
BENCHMARK(BM_ContentUpdaterOneInsert)->Unit(benchmark::kMillisecond);

} // namespace contentupdaterbench
