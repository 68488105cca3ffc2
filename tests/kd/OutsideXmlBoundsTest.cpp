// Outside XML nested too deep, or with too many attributes on one element, through each
// reader of the document model: server content, a content record and an EI schema. Each
// refuses with its usual failure and keeps nothing of the document; just under the bounds
// they still read.
#include "ContentManager/LxXMLContent.h"
#include "OvSerializer.h"
#include "content/EISchema.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <functional>
#include <string>
#include <vector>

namespace outsidexmlbounds {

constexpr size_t kMaxDepth = 256;
constexpr size_t kMaxAttributes = 1000;

std::string Repeat(const std::string& text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Content `depth` elements deep; `attributes` on the innermost element.
std::string ContentXml(size_t depth, size_t attributes = 1)
{
    std::string inner = "<p nodeid='1'";
    for (size_t i = 1; i < attributes; ++i)
        inner += " a" + std::to_string(i) + "='x'";
    inner += ">text</p>";
    return "<ei lastid='1'>" + Repeat("<s>", depth - 2) + inner + Repeat("</s>", depth - 2) + "</ei>";
}

// A schema `depth` elements deep through nested sequences; `attributes` on the innermost
// element declaration (annotations in other namespaces are allowed there).
std::string SchemaXml(size_t depth, size_t attributes = 1)
{
    std::string leaf = "<xs:element name='P' type='xs:string'";
    for (size_t i = 2; i < attributes; ++i) // name and type count
        leaf += " x:a" + std::to_string(i) + "='v'";
    leaf += "/>";
    return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:x='urn:x'><xs:element name='NEWS'>"
           "<xs:complexType>" +
           Repeat("<xs:sequence>", depth - 4) + leaf + Repeat("</xs:sequence>", depth - 4) +
           "</xs:complexType></xs:element></xs:schema>";
}

bool LoadsContent(const std::string& xml)
{
    LxXMLContent* content = new LxXMLContent(6, 21);
    const bool read = content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    EXPECT_EQ(read, content->GetDocument() != nullptr);
    content->Release();
    return read;
}

// A content record whose XML block is `xml`: the record reads either way; true when it
// brought a DOM.
bool ReadsRecordDom(const std::string& xml)
{
    OvMemSerializer out(nullptr, 0, true);
    EXPECT_TRUE(out.WriteInt32(6) && out.WriteInt32(9) && out.WriteInt32(0) &&
                out.WriteBlock(xml.data(), static_cast<int32_t>(xml.size())) && out.WriteBlock("", 0) &&
                out.WriteWString(L"n") && out.WriteBool(false) && out.WriteInt32(0) && out.WriteBool(false));
    OvMemSerializer in(out.GetData(), out.GetSize(), false);
    LxXMLContent* content = new LxXMLContent(6, 9);
    EXPECT_TRUE(content->Read(in));
    const bool dom = content->GetDocument() != nullptr;
    content->Release();
    return dom;
}

bool LoadsSchema(const std::string& xml)
{
    EISchema schema;
    const bool loaded = schema.Load(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    EXPECT_EQ(loaded, schema.IsLoaded());
    if (loaded) {
        std::vector<std::wstring> children;
        schema.GetChildElementNames(L"NEWS", children);
        EXPECT_EQ(children, std::vector<std::wstring>{L"P"}) << "nested groups listed";
    }
    return loaded;
}

class OutsideXmlBounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
};

TEST_F(OutsideXmlBounds, EveryReaderRefusesDeepOrWideXmlAndReadsJustUnder)
{
    using Make = std::function<std::string(size_t, size_t)>;
    const struct {
        const char* reader;
        Make make;
        std::function<bool(const std::string&)> reads;
    } readers[] = {
        {"content", ContentXml, LoadsContent},
        {"content record", ContentXml, ReadsRecordDom},
        {"EI schema", SchemaXml, LoadsSchema},
    };
    const struct {
        const char* input;
        size_t depth, attributes;
        bool reads;
    } inputs[] = {
        {"100,000 levels", 100000, 1, false},
        {"one level over", kMaxDepth + 1, 1, false},
        {"at the depth bound", kMaxDepth, 1, true},
        {"200,000 attributes", 10, 200000, false},
        {"one attribute over", 10, kMaxAttributes + 1, false},
        {"at the attribute bound", 10, kMaxAttributes, true},
    };
    for (const auto& r : readers)
        for (const auto& i : inputs) {
            SCOPED_TRACE(std::string(r.reader) + ", " + i.input);
            EXPECT_EQ(r.reads(r.make(i.depth, i.attributes)), i.reads);
        }
}

// A refused document leaves a loaded content without DOM, never with part of one.
TEST_F(OutsideXmlBounds, ARefusedContentKeepsNoPartOfTheDocument)
{
    LxXMLContent* content = new LxXMLContent(6, 21);
    const std::string good = ContentXml(3);
    ASSERT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
    const std::string deep = ContentXml(100000);
    EXPECT_FALSE(content->LoadXml(reinterpret_cast<const uint8_t*>(deep.data()), deep.size()));
    EXPECT_EQ(content->GetDocument(), nullptr);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(content->Serialize(bytes));
    content->Release();
}

} // namespace outsidexmlbounds
