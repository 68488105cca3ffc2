/*
 * Runs the XML generator with no host document at hand and looks at what it holds and hands on:
 * its DOM, its graphic listeners, its temporary files and its two number formats. Small structs
 * derived from the generator open up the members the tests need. Some checks come only after the
 * generator has gone out of scope, because its destructor removes files and must leave a caller's
 * document alone.
 */
#include "content/COvLxXMLGenerator.h"

#include "app/Session.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

namespace contentxmlgeneratortest {

using namespace xercesc;

class ContentXmlGeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
};

std::vector<std::u16string> ChildNames(const DOMElement* e)
{
    std::vector<std::u16string> names;
    // Text and comments would be listed too, as #text or #comment, so an exact match also rules
    // out stray nodes between the parts.
    for (DOMNode* n = e->getFirstChild(); n; n = n->getNextSibling())
        names.emplace_back(n->getNodeName());
    return names;
}

TEST_F(ContentXmlGeneratorTest, OwnSkeletonOrCallersDocument)
{
    {
        COvLxXMLGenerator generator;
        const DOMElement* root = generator.GetDOMDocument()->getDocumentElement();
        EXPECT_EQ(std::u16string(root->getNodeName()), u"MarletDoc");
        EXPECT_EQ(std::u16string(root->getAttribute(u"version")), u"1");
        EXPECT_EQ(ChildNames(root), (std::vector<std::u16string>{u"CONTENT", u"LAYOUT", u"INTERACTIVE", u"ENTITY"}));
        for (DOMNode* n = root->getFirstChild(); n; n = n->getNextSibling())
            EXPECT_FALSE(n->hasChildNodes());
    }
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    DOMDocument* own = impl->createDocument(nullptr, u"EIS", nullptr);
    {
        COvLxXMLGenerator generator(own);
        EXPECT_EQ(generator.GetDOMDocument(), own);
        EXPECT_FALSE(own->getDocumentElement()->hasChildNodes());
    }
    // Still ours after the exporter is gone.
    EXPECT_EQ(std::u16string(own->getDocumentElement()->getNodeName()), u"EIS");
    own->release();
}

struct RecordingListener : COvLxXMLGenerator::Listener {
    RecordingListener(std::vector<int>& calls, int id) : calls(calls), id(id) {}
    void operator()(const host::UIDRef&, DOMElement*) override { calls.push_back(id); }
    // Refers to the test's vector, shared by both listeners so that their calls land in one
    // sequence; the vector has to outlive them.
    std::vector<int>& calls;
    int id;
};

struct NotifyingGenerator : COvLxXMLGenerator {
    void Notify() { NotifyGraphicListeners(host::UIDRef(), nullptr); }
};

TEST_F(ContentXmlGeneratorTest, ListenersHeldOnceInOrderOfLastAdding)
{
    std::vector<int> calls;
    RecordingListener a(calls, 1), b(calls, 2);
    NotifyingGenerator generator;
    generator.AddListener(&a);
    generator.AddListener(&b);
    // Adding a again takes it from its first place and puts it behind b, which gives 2, 1 and not
    // 1, 2, 1.
    generator.AddListener(&a);
    generator.Notify();
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

TEST_F(ContentXmlGeneratorTest, TempFilesRemovedAtTheEnd)
{
    const auto path = std::filesystem::temp_directory_path() / "tern-generator-temp.png";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // generator hears of it.
    std::ofstream(path) << "x";
    {
        COvLxXMLGenerator generator;
        generator.AddTempFile(path.wstring());
        generator.AddTempFile((path.parent_path() / "tern-generator-missing.png").wstring());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

struct NumberFormats : COvLxXMLGenerator {
    using COvLxXMLGenerator::FormatLayoutReal;
    using COvLxXMLGenerator::FormatReal6;
};

TEST_F(ContentXmlGeneratorTest, RealForms)
{
    // The layout form keeps the shortest digits, with no exponent and no sign on zero; the other
    // has six rounded decimals, so 595.2755905511812 ends in .275591, and keeps the sign of -0.0.
    const struct {
        double value;
        const wchar_t* layout;
        const wchar_t* six;
    } cases[] = {
        {12.0, L"12", L"12.000000"},
        {0.5, L"0.5", L"0.500000"},
        {-3.25, L"-3.25", L"-3.250000"},
        {0.1, L"0.1", L"0.100000"},
        {-0.0, L"0", L"-0.000000"},
        {1e21, L"1000000000000000000000", L"1000000000000000000000.000000"},
        {595.2755905511812, L"595.2755905511812", L"595.275591"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormats::FormatLayoutReal(c.value), c.layout) << c.value;
        EXPECT_EQ(NumberFormats::FormatReal6(c.value), c.six) << c.value;
    }
}

} // namespace contentxmlgeneratortest
