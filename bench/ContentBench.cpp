// The EI content palette's work that grows with the content, each figure a ratio measured
// in the same run:
// - 1,000 CreateElement against 10 with a 50 KB schema: the time per element over that at
//   10 ("per_element_vs_10", goal 1.5): the schema is loaded once, not per element;
// - the content tree of 10,000 elements built against one of 1,000: the time per element
//   over that at 1,000 ("per_element_vs_1000", goal 1.5);
// - 1,000 SelectNodeById on a 10,000-element tree against a 1,000-element one: the time per
//   call over that at 1,000 ("per_call_vs_1000", goal 1.5): the view finds items by node id.
#include "ContentManager/LxXMLContent.h"
#include "ContentView.h"
#include "SoapData.h"
#include "TernItem.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace contentbench {

using Clock = std::chrono::steady_clock;

void Setup()
{
    static bool done = [] {
        xercesc::XMLPlatformUtils::Initialize();
        return true;
    }();
    static_cast<void>(done);
}

void PerUnit(benchmark::State& state, std::map<long, double>& perUnit, double seconds, long runs, long units,
             long base, const char* name)
{
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / static_cast<double>(units) : 0;
    perUnit[state.range(0)] = us;
    state.counters["us_per_unit"] = us;
    if (state.range(0) > base && perUnit.count(base) && perUnit[base] > 0) {
        state.counters[name] = us / perUnit[base];
        state.counters[std::string(name) + "_goal"] = 1.5;
    }
}

// A schema of about 50 KB: 400 element declarations of five attributes each.
std::string BigSchema()
{
    std::string xsd = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)";
    for (int i = 0; i < 400; ++i) {
        xsd += "<xs:element name=\"E" + std::to_string(i) + "\"><xs:complexType mixed=\"true\">";
        xsd += R"(<xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" fixed="text"/>)";
        for (int a = 0; a < 3; ++a)
            xsd += "<xs:attribute name=\"a" + std::to_string(a) + "\" default=\"v" + std::to_string(a) + "\"/>";
        xsd += "</xs:complexType></xs:element>";
    }
    return xsd + "</xs:schema>";
}

LxXMLContent* NewContent(const std::string& xml, const std::string& schema)
{
    auto* content = new LxXMLContent(6, 21);
    (void)content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    content->SetSchema(reinterpret_cast<const uint8_t*>(schema.data()), schema.size());
    return content;
}

// A content of `count` numbered elements: rows of ten children under the root.
std::string TreeXml(int count)
{
    std::string xml = "<NEWS nodeid=\"1\">";
    int id = 2;
    while (id <= count) {
        xml += "<SEC nodeid=\"" + std::to_string(id++) + "\">";
        for (int i = 0; i < 9 && id <= count; ++i)
            xml += "<P nodeid=\"" + std::to_string(id++) + "\">text</P>";
        xml += "</SEC>";
    }
    return xml + "</NEWS>";
}

std::map<long, double> gCreate, gBuild, gSelect;

void BM_ContentCreateElement(benchmark::State& state)
{
    Setup();
    const int count = static_cast<int>(state.range(0));
    const std::string schema = BigSchema();
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        LxXMLContent* content = NewContent("<NEWS nodeid=\"1\"/>", schema);
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(content->CreateChildNode(L"E" + std::to_wstring(i % 400)));
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
        content->Release();
    }
    PerUnit(state, gCreate, seconds, runs, count, 10, "per_element_vs_10");
}
BENCHMARK(BM_ContentCreateElement)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

TernItemRef BenchEi()
{
    SOBase record(6, nullptr, 45);
    record.SetInt(1, 21);
    record.SetInt(12, 1);
    record.SetInt(34, 1);
    return TernItemRef(record.GetItem());
}

void BM_ContentTreeBuild(benchmark::State& state)
{
    Setup();
    juce::ScopedJuceInitialiser_GUI juce;
    const int count = static_cast<int>(state.range(0));
    const std::string xml = TreeXml(count);
    const TernItemRef ei = BenchEi();
    ContentView view;
    view.setSize(300, 600);
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        LxXMLContent* content = NewContent(xml, std::string());
        const auto start = Clock::now();
        view.ShowContent(ei.Get(), content);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
    }
    PerUnit(state, gBuild, seconds, runs, count, 1000, "per_element_vs_1000");
}
BENCHMARK(BM_ContentTreeBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The content palette's work once a 5,000-node content has arrived (parsed): the tree
// built and shown. `build_ms` is bounded (goal 100 ms), the fastest of the runs; beside
// it a plain copy of the rows (each element's name and node id into a vector) and the
// ratio.
void BM_ContentTreeAnswer(benchmark::State& state)
{
    Setup();
    juce::ScopedJuceInitialiser_GUI juce;
    const int count = static_cast<int>(state.range(0));
    const std::string xml = TreeXml(count);
    const TernItemRef ei = BenchEi();
    ContentView view;
    view.setSize(300, 600);
    double build = 1e9, copy = 1e9;
    for (auto _ : state) {
        LxXMLContent* content = NewContent(xml, std::string());
        auto start = Clock::now();
        std::vector<std::pair<std::u16string, std::u16string>> rows;
        std::vector<const xercesc::DOMElement*> pending{content->GetDocument()->getDocumentElement()};
        while (!pending.empty()) {
            const xercesc::DOMElement* element = pending.back();
            pending.pop_back();
            rows.emplace_back(element->getTagName(), element->getAttribute(u"nodeid"));
            for (const xercesc::DOMElement* child = element->getLastElementChild(); child;
                 child = child->getPreviousElementSibling())
                pending.push_back(child);
        }
        benchmark::DoNotOptimize(rows.data());
        copy = std::min(copy, std::chrono::duration<double>(Clock::now() - start).count());
        if (rows.size() != static_cast<size_t>(count))
            state.SkipWithError("rows missing");
        start = Clock::now();
        view.ShowContent(ei.Get(), content);
        build = std::min(build, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["build_ms"] = build * 1e3;
    state.counters["build_ms_goal"] = 100;
    state.counters["copy_ms"] = copy * 1e3;
    state.counters["vs_plain_copy"] = build / std::max(copy, 1e-12);
}
BENCHMARK(BM_ContentTreeAnswer)->Arg(5000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ContentSelectNodeById(benchmark::State& state)
{
    Setup();
    juce::ScopedJuceInitialiser_GUI juce;
    const int count = static_cast<int>(state.range(0));
    const TernItemRef ei = BenchEi();
    ContentView view;
    view.setSize(300, 600);
    view.ShowContent(ei.Get(), NewContent(TreeXml(count), std::string()));
    double seconds = 0;
    long runs = 0;
    int found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 1000; ++i)
            found += view.SelectNodeById(2 + (i * 7919) % (count - 1)) ? 1 : 0;
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
    }
    if (found != 1000 * runs)
        state.SkipWithError("a node was not found");
    PerUnit(state, gSelect, seconds, runs, 1000, 1000, "per_call_vs_1000");
}
BENCHMARK(BM_ContentSelectNodeById)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace contentbench
