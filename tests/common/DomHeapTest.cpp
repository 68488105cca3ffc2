// The DOM parser's own heap: a large document's blocks in regions of its own, none used
// once the document goes (a few kept as spares for the next), and a document that
// outlives its parser.
#include "TernBoundedDomParser.h"
#include "TernDomHeap.h"
#include "TernSafeXmlParser.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace xercesc;

namespace domheaptest {

struct Release {
    void operator()(DOMDocument* d) const { d->release(); }
};
using Document = std::unique_ptr<DOMDocument, Release>;

// `count` elements with attributes, text and a processing instruction each: about 1 KB of
// DOM per element.
std::string Elements(int count, const std::string& tag)
{
    std::string xml = "<root>";
    for (int i = 0; i < count; ++i)
        xml += "<" + tag + " id=\"" + std::to_string(i) + "\" a=\"x &amp; y\" b=\"\u00e9\">text " + std::to_string(i) +
            "<?PI data " + std::to_string(i) + "?></" + tag + ">";
    return xml + "</root>";
}

MemBufInputSource Source(const std::string& xml)
{
    return MemBufInputSource(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test");
}

// Every element under the root is `tag` with its id in order, its attributes and children.
void ExpectElements(const DOMDocument* document, int count, const std::u16string& tag)
{
    int n = 0;
    for (const DOMNode* e = document->getDocumentElement()->getFirstChild(); e; e = e->getNextSibling(), ++n) {
        ASSERT_EQ(e->getNodeName(), tag);
        const auto* element = static_cast<const DOMElement*>(e);
        const std::string id = std::to_string(n);
        ASSERT_EQ(std::u16string(element->getAttribute(u"id")), std::u16string(id.begin(), id.end()));
        ASSERT_EQ(std::u16string(element->getAttribute(u"a")), u"x & y");
        ASSERT_EQ(std::u16string(element->getAttribute(u"b")), u"\u00e9");
        ASSERT_EQ(e->getLastChild()->getNodeType(), DOMNode::PROCESSING_INSTRUCTION_NODE);
    }
    EXPECT_EQ(n, count);
}

class DomHeap : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
};

TEST_F(DomHeap, ALargeDocumentHasRegionsUntilItGoesASmallOneNone)
{
    const size_t heaps = TernDomHeap::LiveHeaps(), regions = TernDomHeap::MappedRegions();
    {
        const std::string xml = Elements(20, "s");
        Document small(TernSafeXmlParser::Parse(Source(xml)));
        ASSERT_TRUE(small);
        EXPECT_EQ(TernDomHeap::MappedRegions(), regions);
        EXPECT_EQ(TernDomHeap::LiveHeaps(), heaps + 1); // held by the document alone
        ExpectElements(small.get(), 20, u"s");
    }
    EXPECT_EQ(TernDomHeap::LiveHeaps(), heaps);
    {
        // Some 60 MB of DOM: two regions or more, read back whole.
        const std::string xml = Elements(60000, "big");
        Document large(TernSafeXmlParser::Parse(Source(xml)));
        ASSERT_TRUE(large);
        EXPECT_GE(TernDomHeap::MappedRegions(), regions + 2);
        ExpectElements(large.get(), 60000, u"big");
        // Nodes added after the parse come from the same heap.
        for (int i = 0; i < 20000; ++i)
            large->getDocumentElement()->appendChild(large->createElement(u"added"));
    }
    EXPECT_EQ(TernDomHeap::MappedRegions(), regions);
    EXPECT_EQ(TernDomHeap::LiveHeaps(), heaps);
}

// A large document leaves spare regions behind; the next one takes them, and what the
// last one wrote there does not show through. Two threads at once never share one.
TEST_F(DomHeap, SpareRegionsAreTakenByTheNextDocument)
{
    const size_t regions = TernDomHeap::MappedRegions();
    const std::string xml = Elements(60000, "big");
    {
        Document first(TernSafeXmlParser::Parse(Source(xml)));
        ASSERT_TRUE(first);
    }
    EXPECT_EQ(TernDomHeap::SpareRegions(), TernDomHeap::kSpareRegions);
    EXPECT_EQ(TernDomHeap::MappedRegions(), regions);
    {
        const std::string other = Elements(60000, "next");
        Document next(TernSafeXmlParser::Parse(Source(other)));
        ASSERT_TRUE(next);
        EXPECT_EQ(TernDomHeap::SpareRegions(), 0u);
        ExpectElements(next.get(), 60000, u"next");
    }
    EXPECT_EQ(TernDomHeap::SpareRegions(), TernDomHeap::kSpareRegions);

    std::vector<std::thread> readers;
    for (const std::u16string tag : {u"one", u"two"})
        readers.emplace_back([tag] {
            const std::string text = Elements(20000, std::string(tag.begin(), tag.end()));
            for (int round = 0; round < 3; ++round) {
                Document document(TernSafeXmlParser::Parse(Source(text)));
                ASSERT_TRUE(document);
                ExpectElements(document.get(), 20000, tag);
            }
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(TernDomHeap::MappedRegions(), regions);
    EXPECT_LE(TernDomHeap::SpareRegions(), TernDomHeap::kSpareRegions);
}

// A parser used again: each document has regions of its own, so a document kept from an
// earlier parse keeps only its own, and every one goes with its document.
TEST_F(DomHeap, DocumentsOfOneParserKeepOnlyTheirOwnRegions)
{
    const size_t heaps = TernDomHeap::LiveHeaps(), regions = TernDomHeap::MappedRegions();
    const std::string first = Elements(40000, "one"), second = Elements(40000, "two");
    Document kept;
    size_t firstRegions = 0;
    {
        TernBoundedDomParser parser;
        parser.parse(Source(first));
        kept.reset(parser.adoptDocument());
        ASSERT_TRUE(kept);
        firstRegions = TernDomHeap::MappedRegions() - regions;
        EXPECT_GE(firstRegions, 1u);
        parser.parse(Source(second));
        ASSERT_NE(parser.getDocument(), nullptr);
        ExpectElements(parser.getDocument(), 40000, u"two");
        EXPECT_GT(TernDomHeap::MappedRegions(), regions + firstRegions);
    }
    // The parser and its own document are gone; the kept one holds the heap.
    EXPECT_EQ(TernDomHeap::MappedRegions(), regions + firstRegions);
    EXPECT_EQ(TernDomHeap::LiveHeaps(), heaps + 1);
    ExpectElements(kept.get(), 40000, u"one");
    kept.reset();
    EXPECT_EQ(TernDomHeap::MappedRegions(), regions);
    EXPECT_EQ(TernDomHeap::LiveHeaps(), heaps);
}

} // namespace domheaptest
