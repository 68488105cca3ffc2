/*
 * Checks a Xerces output target that writes tabs and line ends as character references, and
 * helpers that read numbers from text and from DOM attributes. The fixture starts Xerces once for
 * the suite, keeps transcoded strings alive and serializes a document into a target the test
 * supplies. One test feeds that target bytes directly; another sends a document through serializer
 * and parser and compares the values. The number tests run good and bad text against an expected
 * value, exception or default.
 */
#include "OvXmlHelpers.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cmath>
#include <memory>
#include <typeinfo>

using namespace xercesc;

namespace {

class XmlHelpers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }

    // XMLCh text that lives as long as the fixture.
    const XMLCh* X(const char* text)
    {
        // Each buffer has its own owner, so growing the vector moves only the pointers and text
        // handed out earlier stays valid. The buffers go with the fixture, before
        // TearDownTestSuite terminates Xerces.
        mStrings.emplace_back(XMLString::transcode(text), [](XMLCh* p) { XMLString::release(&p); });
        return mStrings.back().get();
    }

    DOMImplementation* Impl() { return DOMImplementationRegistry::getDOMImplementation(X("LS")); }

    // The target comes in by reference so that its own writeChars override receives the
    // serializer's output.
    std::string Serialize(DOMDocument* doc, MemBufFormatTarget& target)
    {
        std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> writer(
            Impl()->createLSSerializer(), [](DOMLSSerializer* w) { w->release(); });
        std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> out(Impl()->createLSOutput(),
                                                                [](DOMLSOutput* o) { o->release(); });
        out->setEncoding(X("UTF-8"));
        out->setByteStream(&target);
        writer->write(doc, out.get());
        return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    }

    std::vector<std::unique_ptr<XMLCh, void (*)(XMLCh*)>> mStrings;
};

} // namespace

TEST_F(XmlHelpers, FormatTargetWritesControlCharactersAsReferences)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The first case grows from 5 bytes to 17: three control characters become five-character
    // references, while a and b pass unchanged.
    for (const Case& c : std::vector<Case>{
             {"a\tb\r\n", "a&#x9;b&#xD;&#xA;"},
             {"plain text", "plain text"},
             {"\t\t", "&#x9;&#x9;"},
             {"", ""},
         }) {
        TernXercesMemBufFormatTarget target;
        target.writeChars(reinterpret_cast<const XMLByte*>(c.in.data()), c.in.size(), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()), c.out);
    }
}

TEST_F(XmlHelpers, FormatTargetKeepsWhitespaceThroughAReparse)
{
    std::unique_ptr<DOMDocument, void (*)(DOMDocument*)> doc(
        Impl()->createDocument(nullptr, X("CONTENT"), nullptr), [](DOMDocument* d) { d->release(); });
    DOMElement* root = doc->getDocumentElement();
    // A parser turns a literal tab or line end in an attribute into a space, so without references
    // this would come back as "one two three".
    root->setAttribute(X("text"), X("one\ttwo\r\nthree"));
    // In text, a literal CR LF pair would come back as a single LF. The markup characters check
    // that the serializer's own escapes are not escaped twice.
    root->appendChild(doc->createTextNode(X("body\tline\r\nend <&>")));

    auto reparse = [&](const std::string& xml, std::string& attr, std::string& text) {
        XercesDOMParser parser;
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "mem");
        parser.parse(source);
        // A failed assertion leaves only this lambda; attr and text then stay empty and the
        // comparisons after the call fail too.
        ASSERT_EQ(parser.getErrorCount(), 0u);
        DOMElement* e = parser.getDocument()->getDocumentElement();
        char* a = XMLString::transcode(e->getAttribute(X("text")));
        char* t = XMLString::transcode(e->getTextContent());
        attr = a;
        text = t;
        XMLString::release(&a);
        XMLString::release(&t);
    };

    TernXercesMemBufFormatTarget ours;
    std::string attr, text;
    reparse(Serialize(doc.get(), ours), attr, text);
    EXPECT_EQ(attr, "one\ttwo\r\nthree");
    EXPECT_EQ(text, "body\tline\r\nend <&>");

}

TEST_F(XmlHelpers, ParsesNumbersInTheCLocaleOnly)
{
    EXPECT_DOUBLE_EQ(ParseDoubleInLocale(L"  3.25  ", "C"), 3.25);
    EXPECT_DOUBLE_EQ(ParseDoubleInLocale(L"-1e3", "C"), -1000.0);
    // The streamed length tells which text failed: 4, 5, 0, 3 and 2 are all different.
    for (const wchar_t* bad : {L"3,25", L"3.25x", L"", L"   ", L"x3"})
        EXPECT_THROW(ParseDoubleInLocale(bad, "C"), std::bad_cast) << std::wstring(bad).size();

    EXPECT_EQ(ParseIntInLocale(L"42", "C"), 42);
    EXPECT_EQ(ParseIntInLocale(L" -7 ", "C"), -7);
    // The last text is all digits but does not fit a 32-bit int, so range counts as well as
    // syntax.
    for (const wchar_t* bad : {L"4.2", L"2a", L"", L"99999999999"})
        EXPECT_THROW(ParseIntInLocale(bad, "C"), std::bad_cast);
}

TEST_F(XmlHelpers, AttributeReadersFallBackToTheDefault)
{
    std::unique_ptr<DOMDocument, void (*)(DOMDocument*)> doc(
        Impl()->createDocument(nullptr, X("E"), nullptr), [](DOMDocument* d) { d->release(); });
    DOMElement* e = doc->getDocumentElement();

    struct DoubleCase {
        const char* value; // null: attribute missing
        double expected;
    };
    for (const DoubleCase& c : std::vector<DoubleCase>{
             {"2.5", 2.5}, {" 2.5 ", 2.5}, {"", -1}, {"2,5", -1}, {"abc", -1}, {nullptr, -1}}) {
        // Drops the previous case's value, so that the null case really reads a missing attribute.
        e->removeAttribute(X("v"));
        if (c.value)
            e->setAttribute(X("v"), X(c.value));
        EXPECT_DOUBLE_EQ(GetAttributeDouble(e, X("v"), -1), c.expected) << (c.value ? c.value : "(missing)");
    }

    struct IntCase {
        const char* value;
        int expected;
    };
    // Cut to 32 bits, 4294967296 would read as 0 and -2147483649 as 2147483647; expecting -1 shows
    // that such values are rejected, not wrapped.
    for (const IntCase& c : std::vector<IntCase>{{"7", 7},
                                                 {"  7 ", 7},
                                                 {"+7", 7},
                                                 {"-12", -12},
                                                 {"7x", -1},
                                                 {"", -1},
                                                 {"   ", -1},
                                                 {"7.5", -1},
                                                 {"4294967296", -1},
                                                 {"2147483647", 2147483647},
                                                 {"-2147483649", -1},
                                                 {nullptr, -1}}) {
        e->removeAttribute(X("v"));
        if (c.value)
            e->setAttribute(X("v"), X(c.value));
        EXPECT_EQ(GetAttributeInt(e, X("v"), -1), c.expected) << (c.value ? c.value : "(missing)");
    }
}
