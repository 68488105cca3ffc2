// content.xml serialised through the escaping target against Xerces' plain memory target
// (same DOM, side by side: escaping_ratio is escaped time over plain time), and the content
// package written with the zip writer against `zip -6` of the same entries (time and size:
// size_ratio is our archive's size over zip's).
#include "content/MlMemBufFormatTarget.h"
#include "OvZip.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace contentxmlbench {

using namespace xercesc;
namespace fs = std::filesystem;

// A content.xml-like document: 2,000 STORY elements with tabbed, multi-line text.
DOMDocument* MakeContent()
{
    // Must come before any other Xerces call. Serialise relies on it too, since fgMemoryManager is
    // set here. Repeated calls only raise a count in Xerces.
    XMLPlatformUtils::Initialize();
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    // This also creates the root element, MarletDoc, under which CONTENT is placed. The nodes
    // belong to the document, so the caller's one release of it frees them all.
    DOMDocument* doc = impl->createDocument(nullptr, u"MarletDoc", nullptr);
    DOMElement* content = doc->createElement(u"CONTENT");
    doc->getDocumentElement()->appendChild(content);
    for (int i = 0; i < 2000; ++i) {
        DOMElement* story = doc->createElement(u"STORY");
        story->setAttribute(u"id", u"1234");
        story->appendChild(doc->createProcessingInstruction(u"PSTYLENAME", u"Body"));
        // Each story has one tab and two carriage returns, so the document holds 2,000 tabs and
        // 4,000 returns, the same for both targets.
        story->appendChild(doc->createTextNode(u"Lorem ipsum dolor sit amet,\tconsectetur adipiscing elit.\rSed do "
                                               u"eiusmod tempor incididunt ut labore et dolore magna aliqua.\r"));
        content->appendChild(story);
    }
    return doc;
}

// Both targets go through the same steps, so a difference in time comes from the target. `Target`
// must be a Xerces format target built from a capacity and a memory manager, with getRawBuffer and
// getLen.
template <class Target>
std::vector<uint8_t> Serialise(DOMDocument* doc)
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    Target target(1023, XMLPlatformUtils::fgMemoryManager);
    DOMLSOutput* output = impl->createLSOutput();
    DOMLSSerializer* serializer = impl->createLSSerializer();
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    serializer->write(doc, output);
    // The buffer belongs to the target and goes with it on return, so the bytes are copied out.
    // Both timings include this copy.
    std::vector<uint8_t> bytes(target.getRawBuffer(), target.getRawBuffer() + target.getLen());
    serializer->release();
    output->release();
    return bytes;
}

// Plain and escaped runs alternate within each pass, so a change in machine load touches both
// sums. With 30 ms plain and 36 ms escaped, the ratio is 1.2. The benchmark's own reported time
// covers both.
void BM_ContentXmlSerialise(benchmark::State& state)
{
    DOMDocument* doc = MakeContent();
    double plainSeconds = 0, escapedSeconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<uint8_t> plain = Serialise<MemBufFormatTarget>(doc);
        auto t1 = std::chrono::steady_clock::now();
        std::vector<uint8_t> escaped = Serialise<MlMemBufFormatTarget>(doc);
        auto t2 = std::chrono::steady_clock::now();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        escapedSeconds += std::chrono::duration<double>(t2 - t1).count();
        bytes = escaped.size();
        benchmark::DoNotOptimize(plain.data());
    }
    state.counters["escaping_ratio"] = plainSeconds > 0 ? escapedSeconds / plainSeconds : 0;
    state.counters["bytes"] = static_cast<double>(bytes);
    doc->release();
}
BENCHMARK(BM_ContentXmlSerialise)->Unit(benchmark::kMillisecond);

// The content is serialised once before the loop, so only the packing is timed. Our writer takes
// its entries from memory, while the zip time also includes starting a shell and reading the
// files.
void BM_ContentPackageVsZip6(benchmark::State& state)
{
    DOMDocument* doc = MakeContent();
    const std::vector<uint8_t> content = Serialise<MlMemBufFormatTarget>(doc);
    doc->release();
    // The first quarter of the content stands in for each of the two style entries. With 400,000
    // bytes of content, each gets 100,000 and the package packs 600,000.
    const std::vector<uint8_t> styles(content.begin(), content.begin() + content.size() / 4);
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("tern-content-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each stream is a temporary that closes its file at the end of the statement, so the files
    // are complete before zip reads them.
    for (const char* name : {"character.xml", "paragraph.xml"})
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(styles.data()), styles.size());
    std::ofstream(dir / "content.xml", std::ios::binary).write(reinterpret_cast<const char*>(content.data()), content.size());
    double oursSeconds = 0, zipSeconds = 0;
    uintmax_t oursSize = 0, zipSize = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            // The inner block ends the writer before t1, so its destructor counts in our time.
            // Close is reached only if all three entries were added.
            OvZip zip((dir / "ours.zip").wstring(), true);
            bool ok = zip.AddBuffer(L"character.xml", styles) && zip.AddBuffer(L"paragraph.xml", styles) &&
                      zip.AddBuffer(L"content.xml", content) && zip.Close();
            if (!ok)
                state.SkipWithError("zip not written");
        }
        auto t1 = std::chrono::steady_clock::now();
        // zip updates an archive that already exists, so the one from the previous pass has to go
        // first.
        fs::remove(dir / "zip6.zip");
        // The cd affects only the shell that system starts. It gives entry names without a path,
        // the same names and order as in our archive.
        const std::string command = "cd '" + dir.string() + "' && zip -q -6 zip6.zip character.xml paragraph.xml content.xml";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip -6 failed");
        auto t2 = std::chrono::steady_clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        zipSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The sizes are overwritten in each pass, so the counters show the last one. With 90,000
        // bytes against 100,000 from zip, size_ratio is 0.9; below 1 means ours is smaller.
        oursSize = fs::file_size(dir / "ours.zip");
        zipSize = fs::exists(dir / "zip6.zip") ? fs::file_size(dir / "zip6.zip") : 0;
    }
    state.counters["time_ratio"] = zipSeconds > 0 ? oursSeconds / zipSeconds : 0;
    state.counters["size_ratio"] = zipSize ? static_cast<double>(oursSize) / static_cast<double>(zipSize) : 0;
    state.counters["bytes"] = static_cast<double>(oursSize);
    std::error_code ec;
    // With an error code, a folder that cannot be removed does not throw.
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ContentPackageVsZip6)->Unit(benchmark::kMillisecond);

} // namespace contentxmlbench
