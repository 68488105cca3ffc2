/*
 * Tests LxXMLContent, which holds an XML document as a DOM, finds its elements by their "nodeid"
 * attribute and can be written out as XML text or as a binary record. A content can also be
 * parked, which gives up the DOM until something needs it again, and most tests compare the
 * serialised text to show that nothing changed on the way. Others cover node numbering, matching
 * nodes between two contents, refusal of document type declarations and parsing through a shared
 * parser. The last test covers the processing instruction filter and the record of
 * LxXMLContentFile. Contents are reference counted, so the tests hold them through Content, which
 * releases its reference at the end of the scope.
 */
#include "ContentManager/LxContentNodeFilterByPI.h"
#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentFile.h"
#include "OvSerializer.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <stdsoap2.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

using namespace xercesc;

namespace xmlcontenttest {

// A content with one reference held by the test, released at the end of the scope.
struct Content {
    LxXMLContent* p;
    explicit Content(const std::string& xml = std::string(), int32_t type = 6, int32_t id = 21, int32_t ei = 0)
        : p(new LxXMLContent(type, id, ei))
    {
        // With no text LoadXml is not called at all, so Content() gives a content without DOM.
        // Text that is meant to fail has to go through LoadXml in the test itself, because a
        // failed load here counts as a test failure.
        if (!xml.empty()) {
            EXPECT_TRUE(p->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())) << xml;
        }
    }
    ~Content() { p->Release(); }
    LxXMLContent* operator->() const { return p; }
};

std::string Serialized(const LxXMLContent& content)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(content.Serialize(bytes));
    return std::string(bytes.begin(), bytes.end());
}

// A missing element gives a marker text, so a failed lookup shows up in the comparison instead of
// crashing the test. A missing attribute reads as an empty string.
std::u16string Attr(const DOMElement* element, const char16_t* name)
{
    return element ? std::u16string(element->getAttribute(name)) : u"(no element)";
}

// For use in a shell command; the path must not contain a single quote itself.
std::string Quoted(const boost::filesystem::path& p) { return "'" + p.string() + "'"; }

class XMLContentTest : public ::testing::Test {
protected:
    // Xerces has to be initialised before any parser or DOM is used; once for the suite is enough.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
};

// XML parsers turn a literal carriage return in text into a line feed, and a literal line break in
// an attribute into a space. Written as character references, both survive being read back.
TEST_F(XMLContentTest, SerialisingWritesLineBreaksAsReferencesAndStaysWellFormed)
{
    Content content("<ei lastid='2'><p nodeid='1'>a\nb</p><p nodeid='2' t='x'/></ei>");
    DOMElement* second = content->FindNode(2);
    ASSERT_NE(second, nullptr);
    // Set through the DOM, because the same characters typed into the source text would be changed
    // by the parser before the test could see them.
    second->appendChild(content->GetDocument()->createTextNode(u"c\rd"));
    second->setAttribute(u"t", u"1\n2");
    const std::string xml = Serialized(*content.p);
    EXPECT_NE(xml.find("a&#xA;b"), std::string::npos) << xml;
    EXPECT_NE(xml.find("c&#xD;d"), std::string::npos) << xml;
    EXPECT_NE(xml.find("t=\"1&#xA;2\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    EXPECT_EQ(xml.find('\r'), std::string::npos);

    terntest::TempHome home;
    const auto file = home.Path() / "content.xml";
    // The temporary stream is closed at the end of this statement, so xmllint finds the complete
    // file.
    std::ofstream(file.string(), std::ios::binary) << xml;
    // Starts as a failure, so a run that sets no status does not pass for a good one.
    int status = -1;
    terntest::RunCapture("timeout 60 xmllint --noout " + Quoted(file), &status);
    EXPECT_EQ(status, 0) << xml;

    // Read back, the breaks are there again.
    Content again(xml);
    ASSERT_NE(again->FindNode(1), nullptr);
    EXPECT_EQ(std::u16string(again->FindNode(1)->getTextContent()), u"a\nb");
    EXPECT_EQ(Attr(again->FindNode(2), u"t"), u"1\n2");
}

TEST_F(XMLContentTest, BuffersGrowFromTheHeapOrTheSoapContext)
{
    // Well past the first 1023 bytes, with escapes at every growth step.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + "\n";
    Content content("<ei><p nodeid='1'>" + text + "</p></ei>");
    std::string expected = Serialized(*content.p);
    // The text is 28890 bytes, and each of its 3000 line breaks grows from one byte to five, so
    // more than 40890 bytes must come out.
    ASSERT_GT(expected.size(), text.size());

    uint8_t* buffer = nullptr;
    int32_t length = -1;
    struct soap* ctx = soap_new();
    ASSERT_TRUE(content->Serialize(buffer, length, ctx));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(length)), expected);
    // Frees the memory the context manages, so the buffer has to be copied into a string before
    // this.
    soap_end(ctx);
    soap_free(ctx);

    Content empty;
    // Without DOM the call fails but still resets both outputs, which here replaces the pointer
    // left over from the freed context.
    EXPECT_FALSE(empty->Serialize(buffer, length, nullptr));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0);
}

// Serialising and writing the record work on a parked content and leave it parked, with the same
// bytes as before. Asking for a node or the document ends the parking.
TEST_F(XMLContentTest, AParkedContentSerialisesAsBeforeAndComesBackOnUse)
{
    Content content("<ei lastid='2'><p nodeid='1'>a\nb</p><p nodeid='2' t='1&#xA;2'/></ei>");
    const std::string before = Serialized(*content.p);
    // The last argument selects the direction: true for a serializer that is written to, false for
    // one that reads the given bytes.
    OvMemSerializer record(nullptr, 0, true);
    ASSERT_TRUE(content->Write(record));
    const std::vector<uint8_t> recordBefore(record.GetData(), record.GetData() + record.GetSize());

    ASSERT_TRUE(content->Park());
    EXPECT_TRUE(content->IsParked());
    EXPECT_FALSE(content->Park()) << "already parked";
    EXPECT_EQ(Serialized(*content.p), before) << "no DOM is built to serialise";
    EXPECT_TRUE(content->IsParked());
    uint8_t* buffer = nullptr;
    int32_t length = -1;
    struct soap* ctx = soap_new();
    ASSERT_TRUE(content->Serialize(buffer, length, ctx));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(length)), before);
    soap_end(ctx);
    soap_free(ctx);
    OvMemSerializer parkedRecord(nullptr, 0, true);
    ASSERT_TRUE(content->Write(parkedRecord));
    EXPECT_EQ(std::vector<uint8_t>(parkedRecord.GetData(), parkedRecord.GetData() + parkedRecord.GetSize()),
              recordBefore);

    // Any use of the DOM brings it back as it was.
    ASSERT_NE(content->FindNode(1), nullptr);
    EXPECT_FALSE(content->IsParked());
    EXPECT_EQ(std::u16string(content->FindNode(1)->getTextContent()), u"a\nb");
    EXPECT_EQ(Attr(content->FindNode(2), u"t"), u"1\n2");
    // The node counter survives parking: "lastid" 2 gives 3. The new value is also written to the
    // root, which is why it turns up in the text after the next Park.
    EXPECT_EQ(content->NewNodeId(), 3);
    ASSERT_TRUE(content->Park());
    EXPECT_NE(Serialized(*content.p).find("lastid=\"3\""), std::string::npos) << "edits before parking are kept";
    ASSERT_NE(content->GetDocument(), nullptr);
    EXPECT_FALSE(content->IsParked());

    // Loading or setting a DOM ends the parked state; nothing to park without a DOM.
    ASSERT_TRUE(content->Park());
    const std::string other = "<ei><p nodeid='9'/></ei>";
    ASSERT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(other.data()), other.size()));
    EXPECT_FALSE(content->IsParked());
    EXPECT_NE(content->FindNode(9), nullptr);
    Content empty;
    EXPECT_FALSE(empty->Park());
    EXPECT_FALSE(empty->IsParked());
}

// The record carries type, id, XML, schema, name, document ids and the modified and stale flags.
// The reference count and the ei value belong to the object in memory, so the reader keeps its own
// 1 and 0.
TEST_F(XMLContentTest, RecordRoundTripKeepsTheSharedFieldsOnly)
{
    Content content("<ei lastid='7'><p nodeid='7'>x\ny</p></ei>", 6, 21, 5);
    const uint8_t schema[] = {0, 1, 2, 0xFF};
    content->SetSchema(schema, sizeof schema);
    content->SetName(L"Noticia \u00f1");
    content->SetModified(true);
    content->SetStale(true);
    content->AddDocumentId(301);
    content->AddDocumentId(12);
    content->AddRef(); // count 2 is not written

    OvMemSerializer out(nullptr, 0, true);
    ASSERT_TRUE(content->Write(out));
    OvMemSerializer in(out.GetData(), out.GetSize(), false);
    Content read;
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(read->GetObjectType(), 6);
    EXPECT_EQ(read->GetObjectId(), 21);
    EXPECT_EQ(Serialized(*read.p), Serialized(*content.p));
    EXPECT_EQ(read->GetSchema(), std::vector<uint8_t>(schema, schema + sizeof schema));
    EXPECT_EQ(read->GetName(), L"Noticia \u00f1");
    EXPECT_TRUE(read->IsModified());
    EXPECT_TRUE(read->IsStale());
    EXPECT_EQ(read->GetDocumentIds(), (std::set<int32_t>{12, 301}));
    EXPECT_EQ(read->NewNodeId(), 8) << "last node id read from the DOM";
    EXPECT_EQ(read->GetReferenceCount(), 1);
    EXPECT_EQ(read->GetEiRecordValue(), 0) << "not part of the record";
    // Balances the AddRef above, so that the release in Content's destructor drops the last
    // reference.
    content->Release();

    // A record cut anywhere fails the read.
    for (size_t size : {size_t(4), size_t(14), out.GetSize() - 1}) {
        // 4 bytes end after the object type, 14 end inside the length of the XML block, which
        // takes bytes 12 to 15, and one byte less than the whole loses the final stale flag.
        OvMemSerializer cut(out.GetData(), size, false);
        Content partial;
        EXPECT_FALSE(partial->Read(cut)) << size;
    }
}

TEST_F(XMLContentTest, WithoutDomTheRecordHoldsAnEmptyBlock)
{
    Content none;
    OvMemSerializer out(nullptr, 0, true);
    ASSERT_TRUE(none->Write(out));
    // type, id, 0, empty XML block, empty schema, empty name, dirty, 0 ids, stale
    ASSERT_EQ(out.GetSize(), 4u * 7 + 1 + 1);
    // Three int32 values come first, so offset 12 is the length of the XML block. The seven int32
    // of the size check are those three, the three lengths and the count of ids.
    const unsigned char* b = out.GetData();
    EXPECT_EQ(std::vector<int>(b + 12, b + 16), (std::vector<int>{0, 0, 0, 0}));

    // Starts with a DOM to show that reading a record without XML removes the one already there.
    Content read("<ei lastid='5'/>");
    OvMemSerializer in(out.GetData(), out.GetSize(), false);
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(read->GetDocument(), nullptr);

    // An XML block that does not parse gives no DOM but reads on.
    Content bad("<ei/>");
    OvMemSerializer broken(nullptr, 0, true);
    const std::string junk = "<ei><unclosed></ei>";
    // Built by hand in the field order of the record. Read goes through it field by field, so a
    // missing or swapped write here would make it fail for another reason than the XML.
    ASSERT_TRUE(broken.WriteInt32(6) && broken.WriteInt32(9) && broken.WriteInt32(0) &&
                broken.WriteBlock(junk.data(), static_cast<int32_t>(junk.size())) && broken.WriteBlock("", 0) &&
                broken.WriteWString(L"n") && broken.WriteBool(false) && broken.WriteInt32(0) &&
                broken.WriteBool(false));
    OvMemSerializer brokenIn(broken.GetData(), broken.GetSize(), false);
    EXPECT_TRUE(bad->Read(brokenIn));
    EXPECT_EQ(bad->GetDocument(), nullptr);
    // Starts as 21, so 9 shows that the fields around the bad XML block were taken over.
    EXPECT_EQ(bad->GetObjectId(), 9);
}

// NewNodeId raises the counter by one and stores it in the root's "lastid" when there is a DOM, so
// a later load continues from the same number.
TEST_F(XMLContentTest, NewNodeIdsContinueFromTheRootsLastId)
{
    Content content("<ei lastid='41'><p nodeid='41'/></ei>");
    EXPECT_EQ(content->NewNodeId(), 42);
    EXPECT_EQ(Attr(content->GetDocument()->getDocumentElement(), u"lastid"), u"42");

    // Unreadable "lastid" leaves the counter as it was; without DOM it still counts.
    Content odd("<ei lastid='4x'/>");
    // "4x" is refused as a whole. Taking its leading 4 would give 5 here.
    EXPECT_EQ(odd->NewNodeId(), 1);
    Content none;
    EXPECT_EQ(none->NewNodeId(), 1);
    EXPECT_EQ(none->NewNodeId(), 2);
}

TEST_F(XMLContentTest, NodesAreFoundClearedRemovedAndReplaced)
{
    Content content("<ei lastid='5'><p nodeid='1'>t<?TernINSPOINT 1:9?><b/><q nodeid='2'>in</q><!--c--></p>"
                    "<p nodeid='3'><q nodeid='4'/></p><p nodeid='zz'/><p nodeid='0'/></ei>");
    EXPECT_EQ(Attr(content->FindNode(4), u"nodeid"), u"4");
    EXPECT_EQ(content->FindNode(5), nullptr);
    EXPECT_NE(content->FindNode(0), nullptr) << "an element that says 0";
    EXPECT_EQ(LxContentNodeId(content->FindNode(0)), 0);

    // Removes the text, the processing instruction, the unnumbered b and the comment from node 1.
    // Node 2 stays as the one child with a number.
    DOMElement* cleared = content->ClearNodeContent(1);
    ASSERT_NE(cleared, nullptr);
    ASSERT_NE(cleared->getFirstChild(), nullptr);
    EXPECT_EQ(cleared->getFirstChild(), content->FindNode(2)) << "only numbered children stay";
    EXPECT_EQ(cleared->getFirstChild()->getNextSibling(), nullptr);
    // Clearing leaves the modified flag alone, unlike RemoveNodes below, so a caller that wants
    // the change saved has to set it.
    EXPECT_FALSE(content->IsModified());

    // A removed node takes its numbered children along; 4 inside 3 is removed once.
    content->RemoveNodes({3, 4, 77});
    EXPECT_EQ(content->FindNode(3), nullptr);
    EXPECT_EQ(content->FindNode(4), nullptr);
    EXPECT_NE(content->FindNode(2), nullptr);
    EXPECT_TRUE(content->IsModified());
    Content none;
    none->RemoveNodes({1});
    EXPECT_TRUE(none->IsModified()) << "dirty whether or not anything was removed";

    Content other("<ei lastid='9'><h nodeid='9'>new</h></ei>");
    // The node counter comes along with the copied DOM: the other root says 9, so the next id is
    // 10.
    content->ReplaceContent(*other.p);
    EXPECT_NE(content->FindNode(9), nullptr);
    EXPECT_EQ(content->FindNode(2), nullptr);
    EXPECT_EQ(content->NewNodeId(), 10);
    EXPECT_NE(other->FindNode(9), content->FindNode(9)) << "a copy, the other keeps its own";
    // A content without a DOM of its own does not get one this way; replacing needs a document to
    // put the copy into.
    none->ReplaceContent(*other.p);
    EXPECT_EQ(none->GetDocument(), nullptr);
}

// MapNodeIds walks both trees together from the root and pairs the n-th child of a name here with
// the n-th numbered child of that name there. The result maps this content's ids to the other's.
TEST_F(XMLContentTest, MapNodeIdsMatchesByNameAndOrdinal)
{
    struct Case {
        const char* what;
        const char* mine;
        const char* theirs;
        std::map<int32_t, int32_t> expected;
    };
    // In the ordinal case the second p here, 2, meets the second p there, 20; p 40 has no partner
    // and r is counted apart from p. Unnumbered elements use up an ordinal here but not there:
    // with an unnumbered p first on this side, 2 goes to 20, while with one first on the other
    // side, 1 goes to 20 and 2 to nothing.
    const Case cases[] = {
        {"different root names", "<a><p nodeid='1'/></a>", "<b><p nodeid='1'/></b>", {}},
        {"equal trees: identity", "<a><p nodeid='1'><q nodeid='2'/></p><r nodeid='3'/></a>",
         "<a><p nodeid='1'><q nodeid='2'/></p><r nodeid='3'/></a>", {{1, 1}, {2, 2}, {3, 3}}},
        {"same-name siblings by ordinal", "<a><p nodeid='1'/><p nodeid='2'/><r nodeid='3'/></a>",
         "<a><r nodeid='30'/><p nodeid='10'/><p nodeid='20'/><p nodeid='40'/></a>", {{1, 10}, {2, 20}, {3, 30}}},
        {"unnumbered siblings here still count", "<a><p/><p nodeid='2'/></a>",
         "<a><p nodeid='10'/><p nodeid='20'/></a>", {{2, 20}}},
        {"unnumbered there are not matched", "<a><p nodeid='1'/><p nodeid='2'/></a>",
         "<a><p/><p nodeid='20'/></a>", {{1, 20}}},
        {"a renamed node ends the descent", "<a><p nodeid='1'><q nodeid='2'/></p></a>",
         "<a><p nodeid='5'><z nodeid='6'/></p></a>", {{1, 5}}},
        {"unreadable there maps to 0", "<a><p nodeid='1'/></a>", "<a><p nodeid='x'/></a>", {{1, 0}}},
    };
    for (const Case& c : cases) {
        Content mine(c.mine), theirs(c.theirs);
        std::map<int32_t, int32_t> map;
        mine->MapNodeIds(*theirs.p, map);
        EXPECT_EQ(map, c.expected) << c.what;
    }
    Content none;
    Content some("<a/>");
    std::map<int32_t, int32_t> map{{7, 7}};
    // Entries are added to what the map holds, so a caller that reuses a map has to clear it.
    none->MapNodeIds(*some.p, map);
    EXPECT_EQ(map.size(), 1u) << "nothing without DOM, the map is not cleared";
}

// RemoveDocumentId tells whether the set is empty afterwards, not whether the id was in it.
// Removing the absent 5 from an empty set gives true, while removing the absent 7 with 5 and 6
// present gives false.
TEST_F(XMLContentTest, DocumentIdsTellWhenTheLastIsGone)
{
    Content content;
    EXPECT_TRUE(content->RemoveDocumentId(5)) << "none there, the set is empty";
    content->AddDocumentId(5);
    content->AddDocumentId(6);
    EXPECT_FALSE(content->RemoveDocumentId(7)) << "not there, others remain";
    EXPECT_FALSE(content->RemoveDocumentId(5));
    EXPECT_FALSE(content->HasDocumentId(5));
    EXPECT_TRUE(content->RemoveDocumentId(6));
}

// An inotify watch: whether a file was opened or read since it was set.
struct FileWatch {
    // Non-blocking, so that read returns at once with an error when there are no events, instead
    // of waiting for one.
    int fd = inotify_init1(IN_NONBLOCK);
    explicit FileWatch(const boost::filesystem::path& folder)
    {
        // A watch on a folder reports the files directly inside it, not those in deeper folders.
        // The folder has to exist already.
        EXPECT_GE(inotify_add_watch(fd, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    ~FileWatch() { close(fd); }
    bool Touched()
    {
        // The kernel fills this with inotify_event records, so it needs their alignment.
        alignas(inotify_event) char events[4096];
        // Reading takes the events out of the queue, so a second call tells of what happened after
        // the first.
        const ssize_t n = read(fd, events, sizeof events);
        return n > 0;
    }
};

// Covers an external subset, an external entity, nested internal entities, where b would expand to
// 10 times 10 characters, and a bare declaration. The last shows that the declaration alone is
// enough for a refusal.
TEST_F(XMLContentTest, DocumentTypeDeclarationsAreRefusedWithoutReadingAnything)
{
    terntest::TempHome home;
    const auto dtd = home.Path() / "ext" / "content.dtd";
    boost::filesystem::create_directories(dtd.parent_path());
    std::ofstream(dtd.string()) << "<!ENTITY x \"expanded\">\n";
    const std::string url = "file://" + dtd.string();
    // Set after the file is written, because creating it would count as an open as well.
    FileWatch watch(dtd.parent_path());
    const std::string cases[] = {
        "<!DOCTYPE ei SYSTEM '" + url + "'><ei>&x;</ei>",
        "<!DOCTYPE ei [<!ENTITY x SYSTEM '" + url + "'>]><ei>&x;</ei>",
        "<!DOCTYPE ei [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]><ei>&b;</ei>",
        "<!DOCTYPE ei><ei/>",
    };
    for (const std::string& xml : cases) {
        // Starts with a DOM, so the check below also shows that a refused load does not leave the
        // old document in place.
        Content content("<ei lastid='3'/>");
        EXPECT_FALSE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())) << xml;
        EXPECT_EQ(content->GetDocument(), nullptr) << xml;
    }
    // Events queue up, so one look after the loop covers all four cases.
    EXPECT_FALSE(watch.Touched());
    // Broken XML gives no DOM either.
    Content broken;
    const std::string junk = "<ei><p></ei>";
    EXPECT_FALSE(broken->LoadXml(reinterpret_cast<const uint8_t*>(junk.data()), junk.size()));
}

TEST_F(XMLContentTest, OneSharedParserGivesEachContentTheDomOfAParserOfItsOwn)
{
    // Refused and broken inputs in between leave nothing behind for the next parse.
    std::string deep;
    // 300 open tags without an end tag: the parser fails while deep inside the tree, and the input
    // after this one must not notice.
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    const std::string inputs[] = {
        "<ei lastid='2'><p nodeid='1'>a\nb</p><p nodeid='2' t='x'/></ei>",
        "<!DOCTYPE ei [<!ENTITY a 'aa'>]><ei>&a;</ei>",
        "<ei><p nodeid='5'>x</ei>",
        "<ei lastid='7'><q nodeid='7'><r>&amp;&lt;</r></q></ei>",
        deep,
        "<ei lastid='1'><p nodeid='1'/></ei>",
    };
    // Held by pointer so that the parser can be destroyed while the contents in kept live on.
    auto shared = std::make_unique<LxXMLContent::SharedParser>();
    std::vector<std::unique_ptr<Content>> kept;
    int parsed = 0;
    for (const std::string& xml : inputs) {
        Content own;
        const bool ownParsed = own->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // Refused inputs are kept too, so an index into kept is the same as the index into inputs.
        kept.push_back(std::make_unique<Content>());
        LxXMLContent* content = kept.back()->p;
        EXPECT_EQ(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), shared.get()),
                  ownParsed)
            << xml;
        if (!ownParsed) {
            EXPECT_EQ(content->GetDocument(), nullptr) << xml;
            continue;
        }
        ++parsed;
        EXPECT_EQ(Serialized(*content), Serialized(*own.p)) << xml;
        // Parked and got back through the shared parser: the same DOM again.
        ASSERT_TRUE(content->Park());
        // Rebuilds the DOM with the given parser at once, where FindNode or GetDocument would do
        // it on first use.
        content->Unpark(*shared);
        EXPECT_FALSE(content->IsParked());
        EXPECT_EQ(Serialized(*content), Serialized(*own.p)) << xml;
    }
    // Inputs 0, 3 and 5 parse. The declaration, the mismatched end tag and the unclosed tags do
    // not.
    EXPECT_EQ(parsed, 3);
    // The documents outlive the parser that made them.
    shared->Reset();
    shared.reset();
    EXPECT_NE(kept[3]->p->FindNode(7), nullptr);
    EXPECT_NE(Serialized(*kept[0]->p).find("a&#xA;b"), std::string::npos);
}

// Saving needs both a DOM and the modified flag; loading alone does not set the flag. When nothing
// is sent for lack of a DOM, the flag stays set.
TEST_F(XMLContentTest, SaveToServerSendsNothingWithoutDomOrChanges)
{
    Content clean("<ei/>");
    EXPECT_FALSE(clean->SaveToServer());
    Content none;
    none->SetModified(true);
    EXPECT_FALSE(none->SaveToServer());
    EXPECT_TRUE(none->IsModified());
}

TEST_F(XMLContentTest, ProcessingInstructionFilterAndContentFileRecord)
{
    Content content("<ei><?TernINSPOINT 1:5?><?other x?><?TernINSPOINTx y?></ei>");
    // The XML has no white space between its nodes, so the next siblings are the instructions
    // themselves and not text.
    DOMNode* first = content->GetDocument()->getDocumentElement()->getFirstChild();
    // The target is compared as a whole: TernINSPOINTx is rejected although it begins with the
    // same letters. Nodes of another type, such as the root element, are rejected too.
    LxContentNodeFilterByPI filter(L"TernINSPOINT");
    EXPECT_EQ(filter.acceptNode(first), DOMNodeFilter::FILTER_ACCEPT);
    EXPECT_EQ(filter.acceptNode(first->getNextSibling()), DOMNodeFilter::FILTER_REJECT);
    EXPECT_EQ(filter.acceptNode(first->getNextSibling()->getNextSibling()), DOMNodeFilter::FILTER_REJECT);
    EXPECT_EQ(filter.acceptNode(content->GetDocument()->getDocumentElement()), DOMNodeFilter::FILTER_REJECT);

    LxXMLContentFile file(6, 21, L"c21 \u00f1.xml");
    EXPECT_EQ(file.GetKind(), LxXMLContentFile::kTempFile);
    // Differs from the kind a new object starts with, so finding it again after Read shows that it
    // came from the record.
    file.SetKind(LxXMLContentFile::kPathText);
    OvMemSerializer out(nullptr, 0, true);
    ASSERT_TRUE(file.Write(out));
    OvMemSerializer in(out.GetData(), out.GetSize(), false);
    LxXMLContentFile read(0, 0, L"");
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.GetObjectType(), 6);
    EXPECT_EQ(read.GetObjectId(), 21);
    EXPECT_EQ(read.GetPath(), L"c21 \u00f1.xml");
    EXPECT_EQ(read.GetKind(), LxXMLContentFile::kPathText);
    // The object type, 6, is not among these bytes; it follows after the two zeros.
    const unsigned char* b = out.GetData();
    EXPECT_EQ(std::vector<int>(b, b + 8), std::vector<int>(8, 0)) << "two int32 0 first";
}

} // namespace xmlcontenttest
