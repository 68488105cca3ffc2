// Numbered elements made in an EI content: node ids from the content's counter, the root's
// "lastid", the schema's declared attributes (the demo's news.xsd).
#include "ReadAll.h"
#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentRef.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <iterator>
#include <string>

using namespace xercesc;

namespace contentnodestest {

// A content of EI 21 holding `xml` (none when empty) and `schema`.
LxXMLContent* MakeContent(const std::string& xml, const std::string& schema)
{
    // The content starts without a DOM. When `xml` is empty LoadXml is skipped and GetDocument has
    // nothing to give, which the test without a root relies on.
    auto* content = new LxXMLContent(6, 21);
    if (!xml.empty()) {
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so can
        // stand only in a void function.
        EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())) << xml;
    }
    content->SetSchema(reinterpret_cast<const uint8_t*>(schema.data()), schema.size());
    return content;
}

// Copies the attribute into a string so that EXPECT_EQ compares text and not pointers. A null
// element gives a marker text, so the check fails instead of crashing. An absent attribute reads
// as empty here; tests that must tell absent from empty ask hasAttribute.
std::u16string Attr(const DOMElement* element, const char16_t* name)
{
    return element ? std::u16string(element->getAttribute(name)) : u"(no element)";
}

class ContentNodesTest : public ::testing::Test {
protected:
    // Xerces must be initialised before any DOM call. This runs once, ahead of the first test of
    // the suite.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    const std::string demo = std::string(TERN_BINARY_DIR) + "/demo/files/";
    // Built from `demo`, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const std::string news = terntest::ReadAll(demo + "news.xsd");
};

TEST_F(ContentNodesTest, ElementsTakeConsecutiveIdsAndTheSchemasDeclaredValues)
{
    // An empty schema would make the attribute checks below fail for the wrong reason, so the test
    // ends here.
    ASSERT_FALSE(news.empty());
    LxXMLContentRef content(MakeContent(terntest::ReadAll(demo + "ei21.xml"), news));
    DOMElement* head = content->CreateElement(L"HEAD");
    DOMElement* pic = content->CreateElement(L"PIC");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(pic, nullptr);
    // The ids go on from the count the loaded file carries: the first new element takes 8, the
    // second 9, and the root's "lastid" follows to 9 although neither element is in the tree.
    EXPECT_EQ(Attr(head, u"nodeid"), u"8");
    EXPECT_EQ(Attr(pic, u"nodeid"), u"9");
    EXPECT_EQ(Attr(content->GetDocument()->getDocumentElement(), u"lastid"), u"9");
    EXPECT_EQ(Attr(head, u"cls"), u"h1");
    EXPECT_EQ(Attr(head, u"nodeType"), u"text");
    EXPECT_TRUE(pic->hasAttribute(u"caption")); // declared without a value: present, empty
    EXPECT_EQ(head->getParentNode(), nullptr);  // not inserted
    // Making loose elements moves "lastid" on the root, yet that alone does not count as a
    // modification.
    EXPECT_FALSE(content->IsModified());

    // An element the schema does not declare still gets its id; a name that is not an
    // element name gets nothing and leaves the counter alone.
    DOMElement* other = content->CreateElement(L"NOTE");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Attr(other, u"nodeid"), u"10");
    // The one attribute is the node id; nothing else is added for an undeclared name.
    EXPECT_EQ(other->getAttributes()->getLength(), 1u);
    EXPECT_EQ(content->CreateElement(L"not a name"), nullptr);
    EXPECT_EQ(content->CreateElement(L""), nullptr);
    // The last id given was 10, so 11 shows that the two refused names used up no number.
    EXPECT_EQ(Attr(content->CreateElement(L"MAN"), u"nodeid"), u"11");
    // An element can be released by hand only while it has no parent, which holds for these three.
    for (DOMElement* loose : {head, pic, other})
        loose->release();
}

TEST_F(ContentNodesTest, WithoutRootOrDomTheCounterStillDecides)
{
    LxXMLContentRef content(MakeContent(std::string(), news));
    EXPECT_EQ(content->CreateElement(L"HEAD"), nullptr); // no DOM at all
    EXPECT_EQ(content->CreateChildNode(L"HEAD"), nullptr);

    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    // A document created without arguments has no root element, so there is no "lastid" to read or
    // write and the count starts at 1.
    content->SetDocument(impl->createDocument());
    DOMElement* first = content->CreateElement(L"HEAD");
    DOMElement* second = content->CreateElement(L"BODY");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Attr(first, u"nodeid"), u"1");
    EXPECT_EQ(Attr(second, u"nodeid"), u"2");
    // "lastid" belongs on a root only; a loose element must not receive it.
    EXPECT_FALSE(second->hasAttribute(u"lastid"));
    EXPECT_EQ(content->CreateChildNode(L"HEAD"), nullptr); // no root to append to
    EXPECT_FALSE(content->IsModified());
}

TEST_F(ContentNodesTest, ADeclaredNodeIdLosesToTheCounterAndSchemaChangesAreSeen)
{
    const std::string declaring = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
                                  R"(<xs:element name="P"><xs:complexType>)"
                                  R"(<xs:attribute name="nodeid" type="xs:int" default="77"/>)"
                                  R"(<xs:attribute name="kind" default="plain"/>)"
                                  R"(</xs:complexType></xs:element></xs:schema>)";
    LxXMLContentRef content(MakeContent("<R lastid='4' nodeid='1'/>", declaring));
    DOMElement* p = content->CreateChildNode(L"P");
    // The count goes from the root's 4 to 5; the schema's default of 77 must not overwrite it.
    EXPECT_EQ(Attr(p, u"nodeid"), u"5");
    EXPECT_EQ(Attr(p, u"kind"), u"plain");

    // The schema loaded for the first element is not kept past a new schema; a schema
    // that does not load gives no declared values.
    content->SetSchema(reinterpret_cast<const uint8_t*>(news.data()), news.size());
    EXPECT_EQ(Attr(content->CreateChildNode(L"HEAD"), u"cls"), u"h1");
    const std::string broken = "<xs:schema";
    content->SetSchema(reinterpret_cast<const uint8_t*>(broken.data()), broken.size());
    DOMElement* bare = content->CreateChildNode(L"HEAD");
    ASSERT_NE(bare, nullptr);
    // The count runs on across the schema changes: P took 5, the first HEAD 6, this one 7.
    EXPECT_EQ(Attr(bare, u"nodeid"), u"7");
    EXPECT_FALSE(bare->hasAttribute(u"cls"));
}

TEST_F(ContentNodesTest, ChildNodesAreAppendedToTheRootAndMarkTheContentModified)
{
    LxXMLContentRef content(MakeContent(terntest::ReadAll(demo + "ei21.xml"), news));
    ASSERT_FALSE(content->IsModified());
    ASSERT_NE(content->CreateChildNode(L"HEAD"), nullptr);
    ASSERT_NE(content->CreateChildNode(L"PIC"), nullptr);
    EXPECT_TRUE(content->IsModified());
    // HEAD took 8 and PIC 9, so node 9 must be the root's last child: appended at the end, in
    // order of creation.
    EXPECT_EQ(content->FindNode(9), content->GetDocument()->getDocumentElement()->getLastElementChild());

    // The whole DOM, canonical, against the expected file.
    terntest::TempHome home;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(content->Serialize(bytes));
    const auto written = home.Path() / "written.xml";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before xmllint reads it.
    std::ofstream(written.string(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    const std::string expected = std::string(TERN_FIXTURES_DIR) + "/content/nodes-expected.xml";
    int status = -1, expectedStatus = -1;
    // Canonical form evens out attribute order and quoting, so only differences in content count.
    const std::string ours = terntest::RunCapture("timeout 60 xmllint --c14n '" + written.string() + "'", &status);
    const std::string theirs = terntest::RunCapture("timeout 60 xmllint --c14n '" + expected + "'", &expectedStatus);
    // Both runs must succeed: two failed ones could give equal, empty output and pass the
    // comparison.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(expectedStatus, 0);
    EXPECT_EQ(ours, theirs);
}

} // namespace contentnodestest
