// Content XML and the content cache: parse and serialise against plain Xerces
// serialisation of the same DOM; FindNode lookups against one indexing walk; a cache hit
// for the first against the last of 500 contents; the cache file written and read
// against copying the raw XML.
#include "BenchClock.h"
#include "ContentManager/LxXMLContent.h"
#include "OvSerializer.h"
#include "TernContentManager.h"

#include <benchmark/benchmark.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <boost/filesystem.hpp>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace contentmanagerbench {

using namespace xercesc;

using Clock = std::chrono::steady_clock;
using benchclock::Seconds;

// Keeps Xerces running for the length of one benchmark. Each benchmark declares it first, so it is
// destroyed last, after the manager, serializers and vectors declared below it. Parsed,
// PlainSerialize and CacheRecord start nothing themselves and need one of these alive in the
// caller. Contents must be released before the scope ends.
struct XmlLibrary {
    XmlLibrary() { XMLPlatformUtils::Initialize(); }
    ~XmlLibrary() { XMLPlatformUtils::Terminate(); }
};

// Content XML of about `bytes` bytes: numbered paragraphs with line breaks in their text.
std::string MakeContent(size_t bytes, int* nodes = nullptr)
{
    // The size is tested before a paragraph is added, so the result passes `bytes` by at most one
    // paragraph and the closing tag. The opening tag has 15 characters, so a target of 15 or less
    // gives no paragraphs.
    std::string xml = "<ei lastid='0'>";
    int id = 0;
    while (xml.size() < bytes) {
        ++id;
        xml += "<p nodeid='" + std::to_string(id) + "'>Paragraph " + std::to_string(id) +
               " with some text,\nand a second line of it.</p>";
    }
    xml += "</ei>";
    if (nodes)
        *nodes = id;
    return xml;
}

// Returns a reference that the caller must end with Release, or null if the XML does not load, in
// which case the new content is released here.
LxXMLContent* Parsed(const std::string& xml, int32_t id = 1)
{
    auto* content = new LxXMLContent(6, id);
    if (!content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())) {
        content->Release();
        return nullptr;
    }
    return content;
}

// The baseline: writes the DOM as UTF-8 into memory with Xerces alone. The returned length gives
// the caller a result to hand to DoNotOptimize.
size_t PlainSerialize(DOMDocument* doc)
{
    static const XMLCh kCore[] = {u'C', u'o', u'r', u'e', 0};
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(kCore);
    DOMLSSerializer* writer = impl->createLSSerializer();
    DOMLSOutput* output = impl->createLSOutput();
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    writer->write(doc, output);
    const size_t size = target.getLen();
    // Xerces leaves both objects to the caller, to be ended with release and not delete. The
    // output does not own the target, which is a local and outlives it.
    output->release();
    writer->release();
    return size;
}

// Takes three times in one pass: parsing (t0 to t1), our serialising (t1 to t2) and the plain one
// (t2 to t3) on the same DOM. With 6, 3 and 2 ms, x_plain_serialize is 3 / 2 = 1.5 and
// x_plain_with_parse is 9 / 2 = 4.5.
void BM_ContentParseSerialize(benchmark::State& state)
{
    XmlLibrary xml;
    const std::string text = MakeContent(static_cast<size_t>(state.range(0)));
    double ours = 0, serialiseOnly = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        LxXMLContent* content = Parsed(text);
        auto t1 = Clock::now();
        std::vector<uint8_t> out;
        if (!content || !content->Serialize(out)) {
            state.SkipWithError("content does not serialise");
            break;
        }
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(PlainSerialize(content->GetDocument()));
        auto t3 = Clock::now();
        content->Release();
        ours += Seconds(t0, t2);
        serialiseOnly += Seconds(t1, t2);
        plain += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t2));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["x_plain_serialize"] = serialiseOnly / plain;
    state.counters["x_plain_with_parse"] = ours / plain;
}
// The arguments are target sizes of 10 KiB, 1 MiB and 10 MiB. With UseManualTime the reported time
// is what SetIterationTime was given, so the plain serialising stays out of it.
BENCHMARK(BM_ContentParseSerialize)->Arg(10 << 10)->Arg(1 << 20)->Arg(10 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Compares 200 FindNode calls with building an id index in one walk and reading it 200 times. A
// ratio above 1 means the separate lookups cost more than the walk and its reads together.
void BM_ContentFindNode(benchmark::State& state)
{
    XmlLibrary xml;
    int nodes = 0;
    std::string text = "<ei lastid='200'>";
    for (nodes = 1; nodes <= 200; ++nodes)
        text += "<p nodeid='" + std::to_string(nodes) + "'><s>text</s></p>";
    text += "</ei>";
    LxXMLContent* content = Parsed(text);
    double lookups = 0, indexed = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int id = 1; id <= 200; ++id)
            benchmark::DoNotOptimize(content->FindNode(id));
        auto t1 = Clock::now();
        std::unordered_map<int32_t, DOMElement*> index;
        // A preorder walk without recursion or a stack: first child, else next sibling, else the
        // next sibling of the nearest ancestor that has one. It visits 401 elements: the root, 200
        // paragraphs and their 200 children.
        for (DOMElement* element = content->GetDocument()->getDocumentElement(); element;) {
            // Elements with id 0 stay out of the index, and emplace keeps the first element if an
            // id occurs twice.
            if (int32_t id = LxContentNodeId(element))
                index.emplace(id, element);
            if (DOMElement* child = element->getFirstElementChild()) {
                element = child;
                continue;
            }
            // Climbs until an element has a next sibling. From the `s` in paragraph 1 it stops at
            // that paragraph and goes on to paragraph 2. From the last `s` it passes the root,
            // whose parent is the document and not an element, so the pointer becomes null and the
            // walk ends.
            while (element && !element->getNextElementSibling())
                element = static_cast<DOMElement*>(element->getParentNode()->getNodeType() == DOMNode::ELEMENT_NODE
                                                       ? element->getParentNode()
                                                       : nullptr);
            if (element)
                element = element->getNextElementSibling();
        }
        for (int id = 1; id <= 200; ++id)
            benchmark::DoNotOptimize(index[id]);
        auto t2 = Clock::now();
        lookups += Seconds(t0, t1);
        indexed += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    content->Release();
    state.counters["x_one_indexing_walk"] = lookups / indexed;
}
BENCHMARK(BM_ContentFindNode)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A cache record of `count` contents, each used by document 1.
std::vector<unsigned char> CacheRecord(int count, const std::string& xml)
{
    // The record is the version, the count, the contents with ids 1 to `count`, and a closing 0.
    // The first failed write stops the rest and gives an empty vector, which the callers test for.
    OvMemSerializer out(nullptr, 0, true);
    bool ok = out.WriteInt32(TernContentManager::kCacheVersion) && out.WriteInt32(count);
    for (int i = 1; ok && i <= count; ++i) {
        LxXMLContent* content = Parsed(xml, i);
        content->AddDocumentId(1);
        ok = content->Write(out);
        content->Release();
    }
    ok = ok && out.WriteInt32(0);
    return ok ? std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize())
              : std::vector<unsigned char>();
}

// Looks up ids 1 and 500 under the same first key, 6, that Parsed gives its contents. A ratio near
// 1 means the place in the cache does not matter. Both releases come after t2, outside the
// measured spans.
void BM_ContentCacheHitFirstAgainstLast(benchmark::State& state)
{
    XmlLibrary xml;
    std::vector<unsigned char> record = CacheRecord(500, "<ei><p nodeid='1'/></ei>");
    TernContentManager manager(nullptr);
    OvMemSerializer in(record.data(), record.size(), false);
    if (record.empty() || !manager.ReadCache(in)) {
        state.SkipWithError("cache not loaded");
        return;
    }
    double first = 0, last = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        LxXMLContent* a = manager.GetContent(6, 1, true, false);
        auto t1 = Clock::now();
        LxXMLContent* b = manager.GetContent(6, 500, true, false);
        auto t2 = Clock::now();
        a->Release();
        b->Release();
        first += Seconds(t0, t1);
        last += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    manager.Clear();
    state.counters["x_first_of_500"] = last / first;
}
BENCHMARK(BM_ContentCacheHitFirstAgainstLast)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ContentCacheFileOf100(benchmark::State& state)
{
    XmlLibrary xml;
    const std::string text = MakeContent(8 << 10);
    std::vector<unsigned char> record = CacheRecord(100, text);
    // An array and not a pointer to a literal, because mkdtemp writes the real name over the X's.
    // The same array later serves as HOME and as the folder to remove.
    char folder[] = "/tmp/tern-bench-cache-XXXXXX";
    if (record.empty() || !mkdtemp(folder)) {
        state.SkipWithError("no cache or folder");
        return;
    }
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", folder, 1);
    TernContentManager manager(nullptr);
    OvMemSerializer in(record.data(), record.size(), false);
    bool ok = manager.ReadCache(in);
    std::vector<std::string> raw(100, text);
    std::vector<std::string> copies(100);
    double cache = 0, copy = 0;
    for (auto _ : state) {
        // `ok` carries a failure of the first ReadCache or of an earlier pass. The loop only stops
        // here; the error is reported after it, so HOME is still restored and the folder removed.
        if (!ok)
            break;
        auto t0 = Clock::now();
        // One pass is a save followed by a load, and the load runs only if the save succeeded.
        ok = manager.SaveContext() && manager.LoadContext();
        auto t1 = Clock::now();
        for (size_t i = 0; i < raw.size(); ++i)
            copies[i].assign(raw[i]);
        benchmark::DoNotOptimize(copies.data());
        auto t2 = Clock::now();
        cache += Seconds(t0, t1);
        copy += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (!ok)
        state.SkipWithError("cache file not written or read");
    manager.Clear();
    setenv("HOME", savedHome.c_str(), 1);
    boost::system::error_code ec;
    boost::filesystem::remove_all(folder, ec);
    state.counters["contents"] = 100;
    // `copy` is still 0 if the loop stopped before its first timing, and the ratio is then given
    // as 0.
    state.counters["x_raw_copy"] = copy > 0 ? cache / copy : 0;
}
BENCHMARK(BM_ContentCacheFileOf100)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace contentmanagerbench
