// The bounds of outside XML: nesting depth, attributes per element and document type
// declarations, through the shared safe parser and the bounded DOM parser itself.
#include "TernBoundedDomParser.h"
#include "TernSafeXmlParser.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

using namespace xercesc;

namespace boundedxmltest {

// Opens and then closes depth elements named a: Nested(2) gives "<a><a></a></a>", and a depth of 0
// gives an empty string.
std::string Nested(size_t depth)
{
    std::string xml;
    // A level takes three characters to open and four to close, so seven per level avoids regrowth
    // even at 100,000 levels.
    xml.reserve(depth * 7);
    for (size_t i = 0; i < depth; ++i)
        xml += "<a>";
    for (size_t i = 0; i < depth; ++i)
        xml += "</a>";
    return xml;
}

// Numbers the attribute names because XML forbids repeating a name within one element:
// WithAttributes(2) gives "<r a0='1' a1='1'/>".
std::string WithAttributes(size_t count)
{
    std::string xml = "<r";
    for (size_t i = 0; i < count; ++i)
        xml += " a" + std::to_string(i) + "='1'";
    return xml + "/>";
}

// A Xerces document is given back through release() rather than delete; unique_ptr skips the call
// when it holds null.
struct Release {
    void operator()(DOMDocument* d) const { d->release(); }
};
using Document = std::unique_ptr<DOMDocument, Release>;

// Passes ownership of the tree to the returned pointer, which is null when the input is refused.
Document SafeParse(const std::string& xml)
{
    // The source reads the bytes of xml in place, so that string has to outlive the parse.
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test");
    return Document(TernSafeXmlParser::Parse(source));
}

// Follows first children only, which equals the nesting depth here because the first branch of
// these inputs is also the deepest.
size_t Depth(const DOMDocument* document)
{
    size_t depth = 0;
    for (const DOMNode* n = document->getDocumentElement(); n; n = n->getFirstChild())
        ++depth;
    return depth;
}

class BoundedXml : public ::testing::Test {
protected:
    // Xerces has to be initialized before the first parse and terminated after the last tree is
    // gone, so both run once around the suite.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
};

TEST_F(BoundedXml, DepthAndAttributesAreBoundedAtTheLimitsAndNotBelow)
{
    constexpr size_t kDepth = TernBoundedDomParser::kMaxDepth;
    constexpr size_t kAttributes = TernBoundedDomParser::kMaxAttributes;
    // Many empty and closed siblings under deep nesting keep the count right.
    std::string siblings = Nested(kDepth - 1);
    std::string empties;
    for (int i = 0; i < 2000; ++i)
        empties += i % 2 ? "<e/>" : "<e></e>";
    // The first "</a>" closes the innermost element, so the siblings land inside level kDepth - 1
    // and sit exactly at kDepth. A count that failed to drop at each closing tag would refuse
    // them.
    siblings.insert(siblings.find("</a>"), empties);
    const struct {
        const char* name;
        std::string xml;
        bool reads;
    } cases[] = {
        {"at the depth bound", Nested(kDepth), true},
        {"one level over", Nested(kDepth + 1), false},
        {"100,000 levels", Nested(100000), false},
        {"2,000 empty siblings at the last level", siblings, true},
        {"at the attribute bound", WithAttributes(kAttributes), true},
        {"one attribute over", WithAttributes(kAttributes + 1), false},
        {"200,000 attributes", WithAttributes(200000), false},
        {"a document type declaration", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = SafeParse(c.xml);
        EXPECT_EQ(document != nullptr, c.reads);
        // Selects the accepted nested inputs; the attribute inputs start with "<r" and have just
        // one level.
        if (document && c.xml.rfind("<a>", 0) == 0) {
            EXPECT_EQ(Depth(document.get()), kDepth);
        }
    }
}

// The parser refuses before building the refused element, and parses again afterwards.
TEST_F(BoundedXml, ARefusalNamesItsCauseAndLeavesTheTreeWithinTheBound)
{
    // One parser object serves all three parses, so a count left over from a refusal would show in
    // the last one.
    TernBoundedDomParser parser;
    const std::string deep = Nested(100000);
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(deep.data()), deep.size(), "deep");
    try {
        parser.parse(source);
        ADD_FAILURE() << "100,000 levels were read";
    } catch (const TernBoundedDomParser::Refused& e) {
        EXPECT_NE(std::string(e.what()).find("deeper than 256"), std::string::npos) << e.what();
    }
    // The tree built up to the refusal stays reachable after the throw and ends at the last
    // allowed level.
    ASSERT_NE(parser.getDocument(), nullptr);
    EXPECT_EQ(Depth(parser.getDocument()), TernBoundedDomParser::kMaxDepth);

    const std::string many = WithAttributes(5000);
    const MemBufInputSource wide(reinterpret_cast<const XMLByte*>(many.data()), many.size(), "wide");
    EXPECT_THROW(parser.parse(wide), TernBoundedDomParser::Refused);

    const std::string fine = Nested(TernBoundedDomParser::kMaxDepth);
    const MemBufInputSource again(reinterpret_cast<const XMLByte*>(fine.data()), fine.size(), "fine");
    parser.parse(again);
    ASSERT_NE(parser.getDocument(), nullptr);
    EXPECT_EQ(Depth(parser.getDocument()), TernBoundedDomParser::kMaxDepth);
}

} // namespace boundedxmltest
