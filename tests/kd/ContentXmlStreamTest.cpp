// content.xml streamed piece by piece against the whole DOM serialised at once.
#include "content/ContentXmlStream.h"
#include "content/ContentXmlWriter.h"
#include "content/MlMemBufFormatTarget.h"
#include "OvXmlHelpers.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace contentxmlstreamtest {

using namespace xercesc;
namespace fs = std::filesystem;

// A Xerces document is given back through release(), not delete, and that frees every node made
// from it; pointers to its elements are dead once the Doc goes.
struct ReleaseDoc {
    void operator()(DOMDocument* d) const { d->release(); }
};
using Doc = std::unique_ptr<DOMDocument, ReleaseDoc>;

// The empty frame that whole documents, pieces and streams all start from: part 0 is CONTENT, 1
// LAYOUT, 2 INTERACTIVE and 3 ENTITY, and the bare part numbers in the tests mean these places.
Doc Skeleton()
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    Doc doc(impl->createDocument(nullptr, u"MarletDoc", nullptr));
    doc->getDocumentElement()->setAttribute(u"version", u"1");
    for (const char16_t* name : {u"CONTENT", u"LAYOUT", u"INTERACTIVE", u"ENTITY"})
        doc->getDocumentElement()->appendChild(doc->createElement(name));
    return doc;
}

DOMElement* Part(DOMDocument* doc, size_t index)
{
    DOMElement* e = doc->getDocumentElement()->getFirstElementChild();
    // Counts from 0 along the element siblings. The index has to be below the number of parts: at
    // 4 a skeleton yields null, and beyond that the loop would step from null.
    while (index-- > 0)
        e = e->getNextElementSibling();
    return e;
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One step of a writer: fill a part (or the element open last in it), open an element
// made in the part (with what it holds so far), or close the element open last.
struct Step {
    enum Kind { kFill, kOpen, kClose } kind;
    size_t part;
    // Builds one element under the parent it is given and returns it. A fill ignores the result,
    // an open keeps it as the new innermost element, and a close has nullptr here and must not
    // call it.
    std::function<DOMElement*(DOMDocument*, DOMElement*)> make;
};

// Packs what escaping has to handle into one element: TAB, LF, CR, markup signs and quotes in an
// attribute, much the same in text, plus a character of two UTF-8 bytes and one of four, held as a
// surrogate pair in UTF-16.
DOMElement* Story(DOMDocument* d, DOMElement* content)
{
    DOMElement* story = d->createElement(u"STORY");
    story->setAttribute(u"id", u"7");
    story->setAttribute(u"note", u"a\tb\nc\rd <&> \"q\"");
    story->appendChild(d->createProcessingInstruction(u"PSTYLENAME", u"Body"));
    story->appendChild(d->createTextNode(u"line one\nline\ttwo\r & <three> \u00e9\U0001F600"));
    return static_cast<DOMElement*>(content->appendChild(story));
}

DOMElement* Element(DOMDocument* d, DOMElement* parent, const char16_t* name)
{
    DOMElement* e = d->createElement(name);
    e->setAttribute(u"id", u"3");
    return static_cast<DOMElement*>(parent->appendChild(e));
}

// Hands back the spread and not the page, so an open step leaves the spread open with its PAGE
// already inside, and later items follow that PAGE.
DOMElement* SpreadWithPage(DOMDocument* d, DOMElement* layout)
{
    DOMElement* spread = Element(d, layout, u"SPREAD");
    Element(d, spread, u"PAGE");
    return spread;
}
DOMElement* Preview(DOMDocument* d, DOMElement* layout) { return Element(d, layout, u"PDFPREVIEW"); }
DOMElement* EmptySpread(DOMDocument* d, DOMElement* layout) { return Element(d, layout, u"SPREAD"); }
DOMElement* Layer(DOMDocument* d, DOMElement* spread) { return Element(d, spread, u"SPREADLAYER"); }
DOMElement* Box(DOMDocument* d, DOMElement* layer)
{
    DOMElement* box = Element(d, layer, u"TEXTBOX");
    Element(d, box, u"PATHGEOMETRY");
    return box;
}
DOMElement* EntityItem(DOMDocument* d, DOMElement* entity) { return Element(d, entity, u"EIITEM"); }

class ContentXmlStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
};

// Each case's steps, streamed (every fill and open in a fresh skeleton, the part begun
// first), make the bytes of one DOM built by the same steps.
TEST_F(ContentXmlStreamTest, PiecesMakeTheWholeDocumentsBytes)
{
    using K = Step::Kind;
    // ENTITY steps stand between LAYOUT steps in two of the cases, as entities come up while the
    // layout is being written; in the result they must still follow the whole of LAYOUT and the
    // empty INTERACTIVE.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"every part empty", {}},
        {"stories only", {{K::kFill, 0, Story}, {K::kFill, 0, Story}}},
        {"layout with its entities made alongside",
         {{K::kFill, 0, Story},
          {K::kFill, 1, SpreadWithPage},
          {K::kFill, 3, EntityItem},
          {K::kFill, 1, SpreadWithPage},
          {K::kFill, 3, EntityItem},
          {K::kFill, 3, EntityItem}}},
        {"spreads and layers kept open around their items, empty ones closed short",
         {{K::kFill, 1, Preview},
          {K::kOpen, 1, SpreadWithPage},
          {K::kOpen, 1, Layer},
          {K::kFill, 1, Box},
          {K::kFill, 3, EntityItem},
          {K::kFill, 1, Box},
          {K::kClose, 1, nullptr},
          {K::kOpen, 1, Layer},
          {K::kClose, 1, nullptr},
          {K::kClose, 1, nullptr},
          {K::kOpen, 1, EmptySpread},
          {K::kClose, 1, nullptr},
          {K::kFill, 3, EntityItem}}},
        {"entities only", {{K::kFill, 3, EntityItem}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc whole = Skeleton();
        std::vector<DOMElement*> open; // the whole DOM's open elements, all in one part
        for (const Step& step : c.steps) {
            // A LAYOUT step goes into the innermost open element if there is one, and an ENTITY
            // step straight to its part even while a spread is open. Testing for part 1 is enough
            // because the cases open elements in LAYOUT only.
            DOMElement* into = !open.empty() && step.part == 1 ? open.back() : Part(whole.get(), step.part);
            if (step.kind == K::kFill)
                step.make(whole.get(), into);
            else if (step.kind == K::kOpen)
                open.push_back(step.make(whole.get(), into));
            else
                open.pop_back();
        }
        std::vector<uint8_t> expected;
        ASSERT_TRUE(TernSerializeDom(whole.get(), true, expected));

        Doc empty = Skeleton();
        ContentXmlStream stream(empty.get());
        ASSERT_TRUE(stream.IsOpen());
        ASSERT_EQ(stream.PartCount(), 4u);
        size_t current = 0;
        for (const Step& step : c.steps) {
            // The exporter begins CONTENT and LAYOUT; ENTITY comes along with LAYOUT.
            if (step.part != 3 && step.part > current) {
                // current starts at 0, so CONTENT gets its pieces without a Begin; the first
                // LAYOUT step raises it to 1 and later ones skip the call. For entities only, no
                // Begin is made at all, and Append to part 3 must still work.
                ASSERT_TRUE(stream.Begin(step.part));
                current = step.part;
            }
            // Each piece lives for one step and is released at the end of the round, so the stream
            // has to have turned it into bytes by then. That holds for an opened element too:
            // Close gets only the part number, when the DOM element is already gone.
            Doc piece = Skeleton();
            if (step.kind == K::kFill) {
                step.make(piece.get(), Part(piece.get(), step.part));
                ASSERT_TRUE(stream.Append(step.part, Part(piece.get(), step.part)));
            } else if (step.kind == K::kOpen) {
                ASSERT_TRUE(stream.Open(step.part, step.make(piece.get(), Part(piece.get(), step.part))));
            } else {
                ASSERT_TRUE(stream.Close(step.part));
            }
        }
        ASSERT_TRUE(stream.Finish());
        // Read while the stream is still in scope, since its destructor deletes the file.
        EXPECT_EQ(Bytes(stream.Path()), std::string(expected.begin(), expected.end()));
        EXPECT_TRUE(stream.Finish()); // finished once, stays finished
    }
}

// The serialiser's bytes of one node through the escaping target; "refused" when it fails.
std::string Serialised(const DOMNode* node)
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    TernXercesMemBufFormatTarget target;
    DOMLSOutput* output = impl->createLSOutput();
    DOMLSSerializer* serializer = impl->createLSSerializer();
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    bool written = false;
    // A node the serialiser cannot write may end in an exception; it is swallowed here so that
    // both objects are still released and the caller gets the marker word instead of bytes.
    try {
        written = serializer->write(node, output);
    } catch (...) {
    }
    serializer->release();
    output->release();
    return written ? std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()) : "refused";
}

// The direct writer makes the serialiser's bytes for elements, text and PIs, and leaves
// every other node, and every node it does not write the same way, to the serialiser.
TEST_F(ContentXmlStreamTest, WriterMakesTheSerialisersBytesOrDeclines)
{
    Doc doc = Skeleton();
    DOMDocument* d = doc.get();
    auto element = [d](std::initializer_list<std::pair<const char16_t*, const char16_t*>> attributes) {
        DOMElement* e = d->createElement(u"E");
        for (const auto& [name, value] : attributes)
            e->setAttribute(name, value);
        return e;
    };
    // Set in the order z, a, m, which is not name order, so writing the attributes as they were
    // set would not match the serialiser. The ]]> and the quotes check that both escape text and
    // attribute values by the same rules.
    DOMElement* nested =
        element({{u"z", u"1"}, {u"a", u"x&y<z>w\"q'r\tn\nc\rd \u00e9\u20ac\U0001F600]]>"}, {u"m", u""}});
    nested->appendChild(d->createTextNode(u"t&<>\"' \t\n\r ]]> \u00e9\U0001F600"));
    nested->appendChild(d->createProcessingInstruction(u"PSTYLENAME", u"Body & <b> \"q\"\tx"));
    nested->appendChild(d->createProcessingInstruction(u"TEXTINBOX", u""));
    nested->appendChild(d->createProcessingInstruction(u"P", u" lead"));
    nested->appendChild(d->createElement(u"EMPTY"));
    // F has a child but no characters, EMPTY has no child at all; the writer has to choose the
    // long or the short tag form for each just as the serialiser does.
    DOMElement* emptyText = d->createElement(u"F");
    emptyText->appendChild(d->createTextNode(u""));
    nested->appendChild(emptyText);
    const std::vector<const DOMNode*> written = {nested, emptyText, d->createTextNode(u"plain"),
                                                 d->createProcessingInstruction(u"TernINSPOINT", u"1:4")};
    for (const DOMNode* node : written) {
        // The start value shows that Write appends: what the string already holds stays in front
        // of the new bytes.
        std::string bytes = "kept ";
        ASSERT_TRUE(ContentXmlWriter::Write(node, false, bytes)) << Serialised(node);
        EXPECT_EQ(bytes, "kept " + Serialised(node));
    }
    // Siblings in order.
    std::string all;
    // With true the node's following siblings are written as well, so starting at the first child
    // gives the content of nested without its own tags.
    ASSERT_TRUE(ContentXmlWriter::Write(nested->getFirstChild(), true, all));
    std::string expected;
    for (const DOMNode* n = nested->getFirstChild(); n; n = n->getNextSibling())
        expected += Serialised(n);
    EXPECT_EQ(all, expected);

    DOMElement* namespaced = d->createElementNS(u"http://www.w3.org/1998/Math/MathML", u"m:math");
    // The bad character comes after a child that can be written, so by the time it is met there
    // may be output already. The string must be back in its old state afterwards, or half an
    // element would stay in it.
    DOMElement* deep = element({});
    deep->appendChild(d->createElement(u"OK"));
    deep->appendChild(d->createTextNode(u"a\u0001b"));
    // Declined are characters XML 1.0 forbids or XML 1.1 treats as line ends, a lone surrogate
    // (the hex escape stops at the x), comments and CDATA, data holding the ?> that ends an
    // instruction, and a target beginning with xml.
    const std::vector<const DOMNode*> declined = {
        d->createTextNode(u"a\u0001b"),        d->createTextNode(u"\u0085"),
        d->createTextNode(u"\u2028"),          d->createTextNode(u"\uFFFE"),
        d->createTextNode(u"\xD800x"),         element({{u"v", u"a\u0001b"}}),
        d->createComment(u"note"),             d->createCDATASection(u"x"),
        d->createProcessingInstruction(u"P", u"a?>b"), d->createProcessingInstruction(u"xml-stylesheet", u"x"),
        namespaced,                            deep,
    };
    for (const DOMNode* node : declined) {
        std::string bytes = "kept";
        EXPECT_FALSE(ContentXmlWriter::Write(node, false, bytes)) << bytes;
        EXPECT_EQ(bytes, "kept");
    }
}

// An element built as bytes is the DOM's element as the serialiser writes it (attributes by
// name, one set twice in its place with the last value; children built apart), and a
// stand-in for it, or for a run of instructions, is written as those bytes, by the direct
// writer and, once it has its nodes back, by the serialiser.
TEST_F(ContentXmlStreamTest, ElementWrittenAheadMakesTheDomsBytes)
{
    Doc doc = Skeleton();
    DOMDocument* d = doc.get();
    // Makes a new, unattached element at each call. type is set twice, so it must come out once as
    // rect, and y is set before x, so a match depends on ordering by name.
    auto dom = [d]() {
        DOMElement* g = d->createElement(u"GEOMETRY");
        g->setAttribute(u"type", u"first");
        g->setAttribute(u"Zeta", u"a&b<c>\"d\te\u00e9\U0001F600");
        g->setAttribute(u"type", u"rect");
        DOMElement* path = static_cast<DOMElement*>(g->appendChild(d->createElement(u"PATH")));
        path->setAttribute(u"points", u"2");
        path->setAttribute(u"isclosed", u"1");
        for (const char16_t* x : {u"1.5", u"-3"}) {
            DOMElement* point = static_cast<DOMElement*>(path->appendChild(d->createElement(u"POINT")));
            point->setAttribute(u"y", u"0");
            point->setAttribute(u"x", x);
        }
        g->appendChild(d->createElement(u"EMPTY"));
        return g;
    };
    ContentXmlElementBytes built;
    built.Open("GEOMETRY");
    built.Attr("type", std::wstring(L"first"));
    built.Attr("Zeta", std::wstring(L"a&b<c>\"d\te\u00e9\U0001F600"));
    built.Attr("type", std::wstring(L"rect"));
    built.Open("PATH");
    built.Attr("points", std::wstring(L"2"));
    built.Attr("isclosed", std::wstring(L"1"));
    for (const wchar_t* x : {L"1.5", L"-3"}) {
        built.Open("POINT");
        built.Attr("y", std::wstring(L"0"));
        built.Attr("x", std::wstring(x));
        built.Close();
    }
    built.Close();
    built.Open("EMPTY");
    built.Close();
    built.Close();
    ASSERT_FALSE(built.Failed());
    // Take yields the bytes only after the last Close; the result then serves as the yardstick for
    // the other ways of building the same element.
    const std::string bytes = built.Take();
    EXPECT_EQ(bytes, Serialised(dom()));

    // The same element with its PATH built apart and given as written children.
    ContentXmlElementBytes path, outer;
    path.Open("PATH");
    path.Attr("isclosed", std::wstring(L"1"));
    path.Attr("points", std::wstring(L"2"));
    for (const wchar_t* x : {L"1.5", L"-3"}) {
        path.Open("POINT");
        path.Attr("x", std::wstring(x));
        path.Attr("y", std::wstring(L"0"));
        path.Close();
    }
    path.Close();
    const std::string pathBytes = path.Take();
    outer.Open("GEOMETRY");
    outer.Attr("type", std::wstring(L"rect"));
    outer.Attr("Zeta", std::wstring(L"a&b<c>\"d\te\u00e9\U0001F600"));
    outer.Children(pathBytes);
    outer.Open("EMPTY");
    outer.Close();
    outer.Close();
    EXPECT_EQ(outer.Take(), bytes);

    // The same PATH with each POINT a leaf of attribute bytes made apart, in name order.
    ContentXmlElementBytes leaves;
    leaves.Open("PATH");
    leaves.Attr("isclosed", std::wstring(L"1"));
    leaves.Attr("points", std::wstring(L"2"));
    for (const wchar_t* x : {L"1.5", L"-3"}) {
        std::string attributes;
        // PutAttribute appends one attribute with its leading space, as in the string a few lines
        // on; the caller keeps the name order itself, so x comes before y.
        ASSERT_TRUE(ContentXmlElementBytes::PutAttribute(attributes, "x", x));
        ASSERT_TRUE(ContentXmlElementBytes::PutAttribute(attributes, "y", L"0"));
        leaves.Leaf("POINT", attributes);
    }
    leaves.Close();
    EXPECT_EQ(leaves.Take(), pathBytes);
    std::string attributes = " a=\"1\"";
    // A value with a forbidden character is refused whole: not even the name or the space is
    // added.
    EXPECT_FALSE(ContentXmlElementBytes::PutAttribute(attributes, "v", L"a\u0001b"));
    EXPECT_EQ(attributes, " a=\"1\"");

    ContentXmlElementBytes refused, unclosed;
    refused.Open("E");
    refused.Attr("v", std::wstring(L"a\u0001b"));
    refused.Close();
    EXPECT_TRUE(refused.Failed());
    // Both a refused character and an element left open give an empty string, so an empty result
    // means there is nothing fit to write.
    EXPECT_EQ(refused.Take(), "");
    unclosed.Open("E");
    EXPECT_EQ(unclosed.Take(), "");

    // A run of instructions (data with a TAB, "&" and "<" kept as the serialiser writes them).
    const std::pair<const char16_t*, const char16_t*> instructions[] = {
        {u"PSTYLE", u"Body"}, {u"CFONT", u"a\tb&c<d"}, {u"CBOLD", u""}};
    std::string run;
    for (const auto& [target, data] : instructions)
        ASSERT_TRUE(ContentXmlWriter::PutInstruction(run, target, data));
    // The wide forms make the same bytes; text joins the run, escaped as a text node.
    std::string wideRun;
    // Each UTF-16 unit is widened to one wchar_t, which is right here because the targets and data
    // are plain ASCII.
    for (const auto& [target, data] : instructions)
        ASSERT_TRUE(ContentXmlWriter::PutInstruction(
            wideRun, std::wstring(target, target + std::char_traits<char16_t>::length(target)),
            std::wstring(data, data + std::char_traits<char16_t>::length(data))));
    EXPECT_EQ(wideRun, run);
    ASSERT_TRUE(ContentXmlWriter::PutText(run, L"one\ttwo\n & <three> \"q\"\r\u00e9\U0001F600"));
    std::string declined = "kept";
    EXPECT_FALSE(ContentXmlWriter::PutInstruction(declined, u"xml-x", u"v"));
    EXPECT_FALSE(ContentXmlWriter::PutInstruction(declined, u"T", u"a?>b"));
    EXPECT_FALSE(ContentXmlWriter::PutInstruction(declined, L"T", L"a?>b"));
    EXPECT_FALSE(ContentXmlWriter::PutInstruction(declined, L"T", L"a\u2028b"));
    EXPECT_FALSE(ContentXmlWriter::PutText(declined, L"a\u0085b"));
    EXPECT_FALSE(ContentXmlWriter::PutText(declined, std::wstring(L"a\0b", 3)));
    EXPECT_FALSE(ContentXmlWriter::PutText(declined, std::wstring(1, static_cast<wchar_t>(0xD800))));
    // One string goes through all seven refusals, so a single stray byte from one of them would
    // show here.
    EXPECT_EQ(declined, "kept");

    // Streamed: the stand-ins first in their part, then a comment only the serialiser
    // writes (the run's text, given back as nodes, is written the same).
    for (bool withComment : {false, true}) {
        SCOPED_TRACE(withComment ? "through the serialiser" : "written directly");
        Doc whole = Skeleton();
        {
            DOMDocument* w = whole.get();
            DOMElement* layout = Part(w, 1);
            // dom() builds its element in another document, and a node can be appended only in the
            // document that owns it; the deep import brings the children along.
            layout->appendChild(w->importNode(dom(), true));
            for (const auto& [target, data] : instructions)
                layout->appendChild(w->createProcessingInstruction(target, data));
            layout->appendChild(w->createTextNode(u"one\ttwo\n & <three> \"q\"\r\u00e9\U0001F600"));
            if (withComment)
                layout->appendChild(w->createComment(u"note"));
        }
        std::vector<uint8_t> expected;
        ASSERT_TRUE(TernSerializeDom(whole.get(), true, expected));

        Doc empty = Skeleton();
        ContentXmlStream stream(empty.get());
        ASSERT_TRUE(stream.Begin(1));
        Doc piece = Skeleton();
        DOMElement* standIn = piece->createElement(u"GEOMETRY");
        DOMElement* runStandIn = piece->createElement(u"PI");
        const ContentXmlWriter::WrittenAhead ahead = {{standIn, bytes}, {runStandIn, run}};
        Part(piece.get(), 1)->appendChild(standIn);
        Part(piece.get(), 1)->appendChild(runStandIn);
        if (withComment)
            Part(piece.get(), 1)->appendChild(piece->createComment(u"note"));
        EXPECT_TRUE(ContentXmlWriter::HasWritten(Part(piece.get(), 1), false, ahead));
        ASSERT_TRUE(stream.Append(1, Part(piece.get(), 1), &ahead));
        ASSERT_TRUE(stream.Finish());
        EXPECT_EQ(Bytes(stream.Path()), std::string(expected.begin(), expected.end()));
    }
}

TEST_F(ContentXmlStreamTest, RefusesClosedPartsAndRemovesItsFile)
{
    fs::path path;
    {
        Doc empty = Skeleton();
        ContentXmlStream stream(empty.get());
        ASSERT_TRUE(stream.IsOpen());
        path = stream.Path();
        EXPECT_TRUE(fs::exists(path));
        // No permission bit may be set for group or others, so the streamed document is open to
        // its owner only.
        EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        // Beginning LAYOUT closes CONTENT for good: parts are written in order and the stream does
        // not go back.
        ASSERT_TRUE(stream.Begin(1));
        Doc piece = Skeleton();
        Story(piece.get(), Part(piece.get(), 0));
        EXPECT_FALSE(stream.Append(0, Part(piece.get(), 0))); // CONTENT is closed
        EXPECT_FALSE(stream.Close(1));                        // nothing open in LAYOUT
        EXPECT_FALSE(stream.Open(3, Part(piece.get(), 0)));   // ENTITY is not written yet
        EXPECT_FALSE(stream.Begin(0));
        EXPECT_FALSE(stream.Begin(4));
        EXPECT_FALSE(stream.Append(4, Part(piece.get(), 0)));
        ASSERT_TRUE(stream.Finish());
        EXPECT_FALSE(stream.Begin(3)); // finished
        EXPECT_FALSE(stream.Append(3, Part(piece.get(), 3)));
        // The refused calls have left no bytes behind: the story offered to CONTENT is missing and
        // both parts are closed in the short form.
        EXPECT_NE(Bytes(path).find("<CONTENT/><LAYOUT/>"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(path));
}

// The document written through a memory buffer target, as TernSerializeDom wrote it before
// it appended to its result directly.
std::string ThroughBufferTarget(const DOMDocument* doc, bool escaped)
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    MlMemBufFormatTarget escapedTarget;
    MemBufFormatTarget plainTarget;
    MemBufFormatTarget& target = escaped ? static_cast<MemBufFormatTarget&>(escapedTarget) : plainTarget;
    DOMLSOutput* output = impl->createLSOutput();
    DOMLSSerializer* serializer = impl->createLSSerializer();
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    const bool written = serializer->write(doc, output);
    serializer->release();
    output->release();
    return written ? std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()) : "(failed)";
}

// Escaped and plain, the bytes are those of the buffer targets: the prolog (with a comment
// and a processing instruction before the document element) as written, then TAB, LF and
// CR as references when escaped, also across the many writes of a large document.
TEST_F(ContentXmlStreamTest, SerializedDomMatchesTheBufferTargetsBytes)
{
    Doc small = Skeleton();
    Doc large = Skeleton();
    for (DOMDocument* d : {small.get(), large.get()}) {
        d->insertBefore(d->createComment(u" made\tby\nhand "), d->getDocumentElement());
        d->insertBefore(d->createProcessingInstruction(u"app", u"x=1"), d->getDocumentElement());
        Story(d, Part(d, 0));
    }
    // Five elements a round (SPREAD, PAGE, SPREADLAYER, TEXTBOX, PATHGEOMETRY) make 15000 in
    // LAYOUT, and the loop after it brings CONTENT to 301 stories.
    for (int i = 0; i < 3000; ++i)
        Box(large.get(), Layer(large.get(), SpreadWithPage(large.get(), Part(large.get(), 1))));
    for (int i = 0; i < 300; ++i)
        Story(large.get(), Part(large.get(), 0));
    for (const DOMDocument* doc : {small.get(), large.get()}) {
        for (bool escaped : {true, false}) {
            // The old contents show that a successful call replaces the vector rather than adding
            // to it; the null document at the end must leave them alone.
            std::vector<uint8_t> bytes{'o', 'l', 'd'};
            ASSERT_TRUE(TernSerializeDom(doc, escaped, bytes));
            const std::string ours(bytes.begin(), bytes.end());
            EXPECT_EQ(ours, ThroughBufferTarget(doc, escaped)) << "escaped " << escaped;
            const size_t root = ours.find("<MarletDoc");
            ASSERT_NE(root, std::string::npos);
            // The search begins at the root because the comment in the prolog keeps its raw TAB
            // and LF in both modes. From there on raw control characters must be absent when
            // escaped and, as the stories contain them, present when plain.
            EXPECT_EQ(ours.find_first_of("\t\r\n", root) == std::string::npos, escaped) << "escaped " << escaped;
            EXPECT_NE(ours.find("<!-- made\tby\nhand --><?app x=1?>"), std::string::npos);
        }
    }
    std::vector<uint8_t> untouched{'o', 'l', 'd'};
    EXPECT_FALSE(TernSerializeDom(nullptr, true, untouched));
    EXPECT_EQ(untouched, (std::vector<uint8_t>{'o', 'l', 'd'}));
}

} // namespace contentxmlstreamtest
