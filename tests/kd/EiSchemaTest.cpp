// The EI content schema: child elements, attribute defaults, applying them, and what a
// schema from outside may not make the parser do.
#include "content/EISchema.h"

#include "OvUTF8Conv.h"
#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace xercesc;

namespace eischematest {

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
using Names = std::vector<std::wstring>;

const char* const kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="NEWS">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="HEAD"/>
        <xs:choice>
          <xs:sequence>
            <xs:element ref="BODY"/>
            <xs:element name="GRAPHIC"/>
          </xs:sequence>
          <xs:element name="PHOTO"/>
        </xs:choice>
        <xs:any processContents="skip"/>
        <xs:element ref="BODY"/>
      </xs:sequence>
      <xs:attribute name="nodeid" type="xs:int" default="0"/>
      <xs:attribute name="nodeType" type="xs:string" fixed="structure"/>
      <xs:attribute name="lang" type="xs:string" default="es"/>
      <xs:attribute name="title" type="xs:string"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="BODY">
    <xs:complexType mixed="true">
      <xs:attribute name="nodeType" type="xs:string" default="text"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="CAPTION" type="xs:string"/>
</xs:schema>)";

class EiSchemaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
        dom = impl->createDocument(nullptr, u"ROOT", nullptr);
    }
    void TearDown() override { dom->release(); }

    static bool LoadText(EISchema& schema, const std::string& text)
    {
        return schema.Load(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    // The element's attributes as (name, value), in the DOM's order.
    static Pairs Attributes(DOMElement* e)
    {
        Pairs out;
        DOMNamedNodeMap* map = e->getAttributes();
        for (XMLSize_t i = 0; i < map->getLength(); ++i)
            out.emplace_back(Utf16ToWide(map->item(i)->getNodeName()), Utf16ToWide(map->item(i)->getNodeValue()));
        std::sort(out.begin(), out.end());
        return out;
    }

    DOMDocument* dom = nullptr;
};

TEST_F(EiSchemaTest, ChildrenAreListedDepthFirstWithoutGraphicOrWildcards)
{
    EISchema schema;
    ASSERT_TRUE(LoadText(schema, kSchema));
    Names names{L"kept"};
    schema.GetChildElementNames(L"NEWS", names);
    EXPECT_EQ(names, (Names{L"kept", L"HEAD", L"BODY", L"PHOTO", L"BODY"}));
}

TEST_F(EiSchemaTest, AttributeDefaultsLeaveOutNodeIdButApplyingSetsEveryDeclaredAttribute)
{
    EISchema schema;
    ASSERT_TRUE(LoadText(schema, kSchema));
    Pairs defaults;
    schema.GetAttributeDefaults(L"NEWS", defaults);
    std::sort(defaults.begin(), defaults.end());
    EXPECT_EQ(defaults, (Pairs{{L"lang", L"es"}, {L"nodeType", L"structure"}, {L"title", L""}}));

    DOMElement* news = dom->createElement(u"NEWS");
    news->setAttribute(u"extra", u"1");
    schema.ApplyAttributeDefaults(news);
    EXPECT_EQ(Attributes(news), (Pairs{{L"extra", L"1"}, {L"lang", L"es"}, {L"nodeType", L"structure"},
                                       {L"nodeid", L"0"}, {L"title", L""}}));
}

TEST_F(EiSchemaTest, UnknownNamesSimpleTypesAndEmptySchemasAnswerNothing)
{
    EISchema loaded;
    ASSERT_TRUE(LoadText(loaded, kSchema));
    EISchema empty;
    ASSERT_TRUE(empty.Load(nullptr, 0));
    EXPECT_FALSE(empty.IsLoaded());
    const struct {
        const EISchema* schema;
        const wchar_t* element;
    } cases[] = {{&loaded, L"CAPTION"}, {&loaded, L"news"}, {&loaded, L"HEAD"}, {&empty, L"NEWS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Names names;
        c.schema->GetChildElementNames(c.element, names);
        Pairs defaults;
        c.schema->GetAttributeDefaults(c.element, defaults);
        DOMElement* e = dom->createElement(WideToUtf16(c.element).c_str());
        c.schema->ApplyAttributeDefaults(e);
        EXPECT_TRUE(names.empty());
        EXPECT_TRUE(defaults.empty());
        EXPECT_EQ(e->getAttributes()->getLength(), 0u);
    }
    // Reloading with nothing forgets the earlier schema.
    ASSERT_TRUE(loaded.Load(nullptr, 0));
    Names names;
    loaded.GetChildElementNames(L"NEWS", names);
    EXPECT_TRUE(names.empty());
}

TEST_F(EiSchemaTest, OutsideDocumentsDoctypesAndBrokenBytesAreRefused)
{
    terntest::TempHome home;
    const std::string included = (home.Path() / "included.xsd").string();
    {
        std::ofstream(included) << R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
                                   R"(<xs:element name="SECRET"><xs:complexType><xs:sequence>)"
                                   R"(<xs:element name="LEAK"/></xs:sequence></xs:complexType></xs:element></xs:schema>)";
    }
    // An include naming a readable file: the file is never read.
    const std::string include = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
                                R"(<xs:include schemaLocation="file://)" + included + R"("/>)"
                                R"(<xs:element name="NEWS"><xs:complexType><xs:sequence><xs:element name="HEAD"/>)"
                                R"(</xs:sequence></xs:complexType></xs:element></xs:schema>)";
    EISchema schema;
    (void)LoadText(schema, include);
    Names names;
    schema.GetChildElementNames(L"SECRET", names);
    EXPECT_TRUE(names.empty());

    const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE xs:schema [<!ENTITY a "aaaaaaaaaa">)"
                               R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>)"
                               R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="NEWS">)"
                               R"(<xs:annotation><xs:documentation>&c;</xs:documentation></xs:annotation></xs:element></xs:schema>)";
    const std::string external = R"(<?xml version="1.0"?><!DOCTYPE xs:schema SYSTEM "file://)" + included +
                                 R"("><xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"/>)";
    for (const std::string& bytes : {laughs, external, std::string("<xs:schema"), std::string("not xml")}) {
        SCOPED_TRACE(bytes);
        EISchema refused;
        EXPECT_FALSE(LoadText(refused, bytes));
        EXPECT_FALSE(refused.IsLoaded());
    }
}

} // namespace eischematest
