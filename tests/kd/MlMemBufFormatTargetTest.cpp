// Whole documents written escaped by TernSerializeDom against the serialiser's own bytes
// through the escaping target, over parsed and built documents of every kind of content.
#include "content/MlMemBufFormatTarget.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>
#include <vector>

namespace mlmembufformattargettest {

using namespace xercesc;

// Xerces DOM objects are given back through their own release() rather than delete, so this
// deleter lets unique_ptr own them. The templated call operator serves the document, the output
// and the serializer alike.
struct ReleaseDom {
    template <class T>
    void operator()(T* p) const
    {
        p->release();
    }
};
using Doc = std::unique_ptr<DOMDocument, ReleaseDom>;

// Returns null when the parser counted an error; the document then stays with the parser and goes
// when the parser does. Otherwise adoptDocument passes ownership to the caller, which lets the
// document outlive the local parser.
Doc Parse(const std::string& xml)
{
    XercesDOMParser parser;
    // With validation off and external DTDs not loaded, the document type case needs no grammar
    // check and no outside file.
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setLoadExternalDTD(false);
    // The source refers to the bytes of xml without copying them, so the string has to live until
    // parse returns.
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test");
    parser.parse(source);
    return Doc(parser.getErrorCount() == 0 ? parser.adoptDocument() : nullptr);
}

// What the serialiser writes for the document through the escaping target.
std::string Serialised(const DOMDocument* document)
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    MlMemBufFormatTarget target;
    std::unique_ptr<DOMLSOutput, ReleaseDom> output(impl->createLSOutput());
    std::unique_ptr<DOMLSSerializer, ReleaseDom> serializer(impl->createLSSerializer());
    // The output only borrows the target. The target is declared first and so destroyed last,
    // after the output and serializer that refer to it.
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    bool written = false;
    try {
        // A throw leaves written false, so an exception and a false return both end as "refused",
        // which then shows up in the caller's comparison.
        written = serializer->write(document, output.get());
    } catch (...) {
    }
    return written ? std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()) : "refused";
}

class SerializeDom : public ::testing::Test {
protected:
    // Xerces must be initialised before any parser or DOM call. Documents are locals of the test
    // body, so they are released before Terminate runs.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
};

TEST_F(SerializeDom, SerializedDocumentsHaveTheSerialisersEscapedBytes)
{
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"escapes",
         "<?xml version='1.0' encoding='UTF-8'?><MarletDoc version='1'><CONTENT><STORY id='1' "
         "q='a&quot;b&apos;c&lt;d&gt;e&amp;f'><?PSTYLENAME Body & <b> \"q\"?>t &amp; &lt;x&gt; \"q\" "
         "'a' ]]&gt; <E/><F></F></STORY></CONTENT></MarletDoc>"},
        {"line breaks and tabs",
         "<r a='&#9;x&#10;y&#13;z' b='raw\ttab\nline'>t\tu\nv&#13;w\r\nx<?P a\tb\nc?>"
         "\n  <e>\n</e></r>"},
        {"non-ASCII",
         "<?xml version='1.0' encoding='UTF-8'?><r \xc3\xa9t\xc3\xa9='\xe2\x82\xac \xf0\x9f\x98\x80'>"
         "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9 \xf0\x9f\x98\x80<?P \xc3\xa9\xe2\x82\xac?></r>"},
        {"C1 control and line separator", "<r a='&#x85;'>&#x85;&#x2028;&#x7F;</r>"},
        {"standalone, instructions before and after",
         "<?xml version='1.0' standalone='yes'?><?first one?>"
         "<?second?><r/><?after a\tb?>"},
        {"a prolog instruction with a tab", "<?P a\tb?><r>x</r>"},
        {"comments and CDATA", "<!-- head --><r><!-- c\td --><![CDATA[<a>&\t]]></r><!--tail-->"},
        {"a document type", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>"},
        {"version 1.1", "<?xml version='1.1'?><r a='\t'>\xc2\x85</r>"},
        {"no declaration, deep", "<a><b><c><d x=''>e</d></c></b></a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = Parse(c.xml);
        // Stops here on a failed parse, because the calls below would otherwise be handed a null
        // document.
        ASSERT_TRUE(doc);
        // The vector starts with "kept" to prove that old contents are replaced: if output were
        // appended, the result would begin with "kept" and differ from the serialiser's bytes.
        std::vector<uint8_t> bytes = {'k', 'e', 'p', 't'};
        ASSERT_TRUE(TernSerializeDom(doc.get(), true, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Serialised(doc.get()));
    }

    // A built document, with a namespaced element (left to the serialiser) and without.
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    for (const bool namespaced : {false, true}) {
        Doc doc(impl->createDocument(nullptr, u"TernEiDoc", nullptr));
        DOMElement* root = doc->getDocumentElement();
        root->setAttribute(u"docid", u"7");
        // A value of two text nodes is written whole.
        DOMAttr* split = doc->createAttribute(u"split");
        // Together the nodes make the value a<b", each ending in a character to escape. Reading
        // just the first child would give a< and fail the comparison.
        split->appendChild(doc->createTextNode(u"a<"));
        split->appendChild(doc->createTextNode(u"b\""));
        root->setAttributeNode(split);
        root->appendChild(doc->createTextNode(u"a\tb & c"));
        if (namespaced)
            root->appendChild(doc->createElementNS(u"http://www.w3.org/1998/Math/MathML", u"m:math"));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(TernSerializeDom(doc.get(), true, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Serialised(doc.get()));
    }
}

} // namespace mlmembufformattargettest
