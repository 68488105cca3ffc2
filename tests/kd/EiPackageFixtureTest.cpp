// The EI package of a test-built document of two spreads, checked with independent tools:
// gzip, tar, file, xmllint (XPath) and gm identify; then the writer's failure cases.
#include "ContentManager/LxXMLContent.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "content/TernContentManagerUtil.h"

#include "SessionWithDocument.h"
#include "TempHome.h"
#include "TestOutput.h"

#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "output/Place.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace eipackagefixturetest {

namespace fs = std::filesystem;
using namespace host;

std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string FileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// Text EI 1 (original 101): a structure with text, image, external, manual and table nodes;
// its GRAPHIC and TABLEGRAPHIC elements must not come back.
const char* const kTextContent =
    "<NEWS lastid=\"12\" nodeid=\"1\" nodeType=\"structure\">"
    "<HEAD nodeid=\"2\" nodeType=\"text\" cls=\"h1\"><GRAPHIC preview=\"old.png\"/>old</HEAD>"
    "<BODY nodeid=\"3\" nodeType=\"Text\">old body</BODY>"
    "<PIC nodeid=\"4\" nodeType=\"image\" caption=\"c\"><GRAPHIC preview=\"x.png\"/>"
    "<SUB nodeid=\"11\" nodeType=\"structure\"/></PIC>"
    "<INL nodeid=\"5\" nodeType=\"image\"/>"
    "<EXT nodeid=\"6\" nodeType=\"external\" lang=\"en\">a&#x9;b</EXT>"
    "<TAB nodeid=\"7\" nodeType=\"table\"><TABLEGRAPHIC preview=\"t.png\"/></TAB>"
    "<MAN nodeid=\"12\" nodeType=\"manual\">m</MAN>"
    "</NEWS>";
const char* const kTextSchema =
    R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
    R"(<xs:element name="HEAD"><xs:complexType mixed="true">)"
    R"(<xs:attribute name="cls" default="body"/><xs:attribute name="style" default="s1"/>)"
    R"(<xs:attribute name="nodeType" fixed="text"/></xs:complexType></xs:element></xs:schema>)";

class EiPackageFixtureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        xercesc::XMLPlatformUtils::Initialize();
        Magick::InitializeMagick(nullptr);
    }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeTagUtils();
        DocumentSetup setup;
        setup.pageWidth = 400;
        setup.pageHeight = 500;
        setup.pages = 3; // facing: page 1 alone, then pages 2 and 3
        setup.facingPages = true;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        db = env->db;
        document = LxDocument(env->doc);
        Magick::Image wide(Magick::Geometry(40, 30), Magick::Color("red"));
        wide.write((Dir() / "wide.png").string());
        Magick::Image tall(Magick::Geometry(12, 20), Magick::Color("blue"));
        tall.write((Dir() / "tall.png").string());
    }
    void TearDown() override
    {
        document = LxDocument();
        env.reset();
    }

    fs::path Dir() const { return fs::path(env->home.Path().string()); }
    UIDRef Spread(size_t i) const { return UIDRef(db, GetDocument(db)->Spreads().at(i)); }
    // `r` from the top left of the spread's first page.
    UID Item(size_t spread, ClassID cls, PMRect r, ItemShape shape = ItemShape::kRectangle)
    {
        const double dx = spread == 0 ? -200 : -400, dy = -250;
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(Spread(spread), cls, r, shape, &uid), kSuccess);
        return uid;
    }
    UID Picture(size_t spread, PMRect r, const char* image, int32_t ei, int32_t tag)
    {
        const UID uid = Item(spread, kSplineItemBoss, r, ItemShape::kGraphicFrame);
        EXPECT_EQ(Place::PlaceFileInFrame(db, Dir() / image, uid), kSuccess);
        Mark(uid, ei, tag);
        return uid;
    }
    void Mark(UID uid, int32_t ei, int32_t tag)
    {
        LxPageItem item(UIDRef(db, uid));
        item.SetEiId(ei);
        item.SetTagIndex(tag);
    }
    UIDRef TextFrame(size_t spread, PMRect r, const std::wstring& text, UID* frame)
    {
        *frame = Item(spread, kTextFrameBoss, r);
        UID story = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &story, *frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
        return UIDRef(db, story);
    }
    void Tag(const UIDRef& story, int32_t start, int32_t length, int32_t node, int32_t objectId)
    {
        PlugInAttr attr = kdtest::SessionTagUtils(env->session)->CreateDataTagAttr(L"Body", node, 6, objectId);
        ASSERT_EQ(TextCmds::ApplyAttributes(story, start, length, {{tern::kOvLxDataTagTextAttrBoss, attr}}), kSuccess);
    }
    void PutContent(int32_t ei, const std::string& xml, const std::string& schema, int32_t kind)
    {
        auto* content = new LxXMLContent(6, ei, kind);
        ASSERT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        content->SetSchema(reinterpret_cast<const uint8_t*>(schema.data()), schema.size());
        kdtest::SessionContentManager(env->session)->contents[{6, ei}] = content;
    }

    // The fixture: EI 1 (original 101) with text, EI 2 (102) an image EI, EI 3 (103) without
    // content. Pages have the ids 11, 12, 13.
    void Build()
    {
        const auto& spreads = GetDocument(db)->Spreads();
        ASSERT_EQ(spreads.size(), 2u);
        int32_t pageId = 11;
        for (UID s : spreads)
            for (UID page : db->Get<host::Spread>(s)->Pages())
                OvKdPageData(UIDRef(db, page)).SetPageId(pageId++);
        document.SetEiInfo(1, 101, 11, false, false);
        document.SetEiInfo(2, 102, 12, false, false);
        document.SetEiInfo(3, 103, 0, false, false);
        document.SetDocumentVersion(4);
        document.SetNextCellNumber(40);
        PutContent(1, kTextContent, kTextSchema, 0);
        PutContent(2, "<IMG lastid=\"1\" nodeid=\"1\"/>", "", 1);

        // A story threaded from page 1 to page 2: "Head one. Body text." then an inline
        // picture and a table with a graphic cell.
        const std::wstring text = L"Head one. Body text. ";
        story = TextFrame(0, {20, 20, 380, 200}, text, &first);
        second = Item(1, kTextFrameBoss, {20, 20, 380, 200});
        ASSERT_EQ(TextCmds::ThreadFrame(story, second), kSuccess);
        Mark(first, 101, 0);
        Mark(second, 101, 0);
        const int32_t at = static_cast<int32_t>(text.size());
        ASSERT_EQ(TextCmds::InsertInline(story, at, kSplineItemBoss, {0, 0, 40, 30}, &inlineFrame), kSuccess);
        ASSERT_EQ(Place::PlaceFileInFrame(db, Dir() / "wide.png", inlineFrame), kSuccess);
        Mark(inlineFrame, 101, 5);
        ASSERT_EQ(TextCmds::InsertText(story, at + 1, L" "), kSuccess);
        ASSERT_EQ(TextCmds::NewTable(story, at + 2, 2, 2, 0, 0, &table), kSuccess);
        UID cellFrame = kInvalidUID;
        ASSERT_EQ(TextCmds::MakeGraphicCell(UIDRef(db, table), {0, 1}, &cellFrame), kSuccess);
        ASSERT_EQ(Place::PlaceFileInFrame(db, Dir() / "tall.png", cellFrame), kSuccess);
        Tag(story, 0, 8, 2, 1);                  // "Head one"
        Tag(story, 10, 10, 3, 1);                // "Body text."
        Tag(story, at + 2, 1, 7, 1);             // the table's anchor
        // A second story whose text is tagged to the same node; a second range of that
        // node in the same story is not written.
        const UIDRef other = TextFrame(0, {20, 220, 380, 300}, L"Second head and again", &secondStory);
        Mark(secondStory, 101, 0);
        Tag(other, 0, 11, 2, 1);
        Tag(other, 16, 5, 2, 1);

        // An untagged group with a tagged and an untagged member; a tagged group with a
        // tagged member; a second picture of node 4; a text frame carrying a tag.
        taggedMember = Picture(0, {20, 320, 100, 400}, "wide.png", 101, 4);
        untaggedMember = Picture(0, {120, 320, 200, 400}, "tall.png", 101, 0);
        UIDList members(db);
        members.push_back(taggedMember);
        members.push_back(untaggedMember);
        ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);
        Mark(group, 101, 0);
        secondPicture = Picture(1, {20, 320, 100, 400}, "tall.png", 101, 4); // page 2
        const UID inTaggedGroup = Picture(1, {120, 320, 200, 400}, "wide.png", 101, 9);
        const UID besideIt = Picture(1, {220, 320, 300, 400}, "wide.png", 101, 0);
        UIDList grouped(db);
        grouped.push_back(inTaggedGroup);
        grouped.push_back(besideIt);
        ASSERT_EQ(LayoutCmds::GroupItems(grouped, &taggedGroup), kSuccess);
        Mark(taggedGroup, 101, 8);
        memberOfTaggedGroup = inTaggedGroup;
        (void)TextFrame(1, {420, 20, 700, 100}, L"boxed", &taggedText);
        Mark(taggedText, 101, 10);

        // The image EI: two picture frames; EI 3: one untagged picture.
        imageA = Picture(1, {220, 20, 300, 100}, "wide.png", 102, 0); // page 2
        imageB = Picture(1, {520, 320, 600, 400}, "tall.png", 102, 0);
        plain = Picture(1, {620, 320, 700, 400}, "wide.png", 103, 0);
    }

    // The value of an XPath expression over an unpacked file (xmllint).
    std::string XPath(const std::string& file, const std::string& expression) const
    {
        int status = 0;
        std::string out = terntest::RunCapture(
            "xmllint --xpath " + Quote(expression) + " " + Quote((out_ / file).string()) + " 2>&1", &status);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return out;
    }
    std::string Id(UID uid) const { return std::to_string(uid); }

    std::unique_ptr<terntest::SessionWithDocument> env;
    Database* db = nullptr;
    LxDocument document;
    fs::path out_;
    UIDRef story;
    UID first = kInvalidUID, second = kInvalidUID, inlineFrame = kInvalidUID, table = kInvalidUID;
    UID secondStory = kInvalidUID, taggedMember = kInvalidUID, untaggedMember = kInvalidUID, group = kInvalidUID;
    UID secondPicture = kInvalidUID, taggedGroup = kInvalidUID, memberOfTaggedGroup = kInvalidUID;
    UID taggedText = kInvalidUID, imageA = kInvalidUID, imageB = kInvalidUID, plain = kInvalidUID;
};

TEST_F(EiPackageFixtureTest, TwoSpreadDocumentWritesAValidPackage)
{
    Build();
    if (HasFatalFailure())
        return;
    TernContentManagerUtil util(&document, 55);
    ASSERT_TRUE(util.WriteEiPackage());
    const std::string package = fs::path(util.GetPackagePath()).string();
    terntest::KeepOutputFile("kd", "fixture.terne", boost::filesystem::path(package));

    int status = 0;
    terntest::RunCapture("gzip -t " + Quote(package) + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(terntest::RunCapture("gzip -dc " + Quote(package) + " | file -", &status).find("POSIX tar"),
              std::string::npos);

    // Entries: regular files 0644; document.xml, then per EI previews, layout, previews, content.
    const std::vector<std::string> listing = Lines(terntest::RunCapture("tar -tzvf " + Quote(package), &status));
    ASSERT_EQ(status, 0);
    std::vector<std::string> names;
    for (const std::string& line : listing) {
        EXPECT_EQ(line.rfind("-rw-r--r-- ", 0), 0u) << line;
        names.push_back(line.substr(line.rfind(' ') + 1));
    }
    std::string order;
    for (const std::string& name : names)
        order += name.rfind("previews\\", 0) == 0 ? std::string("P ") : name + " ";
    // EI 101: the graphic cell's preview with its layout file (the cell's GRAPHIC in the
    // content names it too), the pictures of nodes 4 and 5 with its content. EI 102: its two
    // pictures.
    EXPECT_EQ(order, "document.xml P LAY-101.xml P P P EI-101.xml LAY-102.xml P P EI-102.xml LAY-103.xml "
                     "EI-103.xml ")
        << order;

    out_ = Dir() / "unpacked";
    fs::create_directories(out_);
    terntest::RunCapture("tar -xzf " + Quote(package) + " -C " + Quote(out_.string()) + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    for (const std::string& name : names)
        if (fs::path(name).extension() == ".xml") {
            const std::string lint = terntest::RunCapture("xmllint --noout " + Quote((out_ / name).string()) + " 2>&1",
                                                          &status);
            EXPECT_EQ(status, 0) << name << lint;
        }

    struct Check {
        const char* file;
        std::string expression;
        std::string expected;
    };
    const std::string a1 = Id(first);
    const Check checks[] = {
        // document.xml
        {"document.xml", "string(/TernEiDoc/@docid)", "55"},
        {"document.xml", "string(/TernEiDoc/@firstpageid)", "12"}, // first page of the second spread
        {"document.xml", "string(/TernEiDoc/@LastTextFlowId)", "40"},
        {"document.xml", "string(/TernEiDoc/@auxid)", "0"},
        {"document.xml", "string(/TernEiDoc/@version)", "4"},
        {"document.xml", "name(/TernEiDoc/*[1])", "LAYOUT"},
        {"document.xml", "name(/TernEiDoc/*[2])", "EIFILES"},
        {"document.xml", "count(/TernEiDoc/LAYOUT/spread)", "2"},
        {"document.xml", "count(/TernEiDoc/LAYOUT/spread[1]/PAGE)", "1"},
        {"document.xml", "string(/TernEiDoc/LAYOUT/spread[2]/PAGE[2]/@id)", "13"},
        {"document.xml", "string(/TernEiDoc/LAYOUT/spread[2]/PAGE[1]/@width)", "400.000000"},
        {"document.xml", "string(/TernEiDoc/LAYOUT/spread[1]/PAGE[1]/@height)", "500.000000"},
        {"document.xml", "count(//EIFILE)", "3"},
        {"document.xml", "string(//EIFILE[1]/@idei)", "101"},
        {"document.xml", "string(//EIFILE[1]/@CONTENT)", "EI-101.xml"},
        {"document.xml", "string(//EIFILE[1]/@LAYOUT)", "LAY-101.xml"},
        {"document.xml", "string(//EIFILE[1]/@pageid)", "11"},
        {"document.xml", "string(//EIFILE[1]/@type)", "0"},
        {"document.xml", "string(//EIFILE[2]/@type)", "1"},
        {"document.xml", "string(//EIFILE[2]/@pageid)", "12"},
        {"document.xml", "count(//EIFILE[@contentid='0'])", "3"},
        // The text EI's layout: a threaded story is one TEXTBOX and one TEXTFLOW.
        {"LAY-101.xml", "count(/LAYOUT/ITEMS/TEXTBOX)", "2"},
        // The tagged text frame's story has its TEXTFLOW too.
        {"LAY-101.xml", "count(/LAYOUT/TEXTFLOWS/TEXTFLOW)", "3"},
        {"LAY-101.xml", "count(//TEXTFLOW[2]/NODE[@id='2'])", "2"},
        {"LAY-101.xml", "count(//*[@id='" + Id(second) + "'])", "0"},
        // The inline picture comes before its text box.
        {"LAY-101.xml", "count(/LAYOUT/ITEMS/TEXTBOX[@id='" + a1 + "']/preceding-sibling::IMAGEBOX[@id='" +
                            Id(inlineFrame) + "'])", "1"},
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(inlineFrame) + "']/@nodeid)", "5"},
        // Untagged group: both members; tagged group: the group, not its members.
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(taggedMember) + "']/@nodeid)", "4"},
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(untaggedMember) + "']/@nodeid)", "0"},
        {"LAY-101.xml", "count(//*[@id='" + Id(group) + "'])", "0"},
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(taggedGroup) + "']/@nodeid)", "8"},
        {"LAY-101.xml", "count(//*[@id='" + Id(memberOfTaggedGroup) + "'])", "0"},
        // A tagged text frame is an IMAGEBOX.
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(taggedText) + "']/@nodeid)", "10"},
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(taggedText) + "']/@ismath)", "false"},
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(secondPicture) + "']/@spread)", "1"},
        {"LAY-101.xml", "string(//IMAGEBOX[@id='" + Id(taggedMember) + "']/@width)", "80.000000"},
        // The story's tag ranges in text order, the table with its cells.
        {"LAY-101.xml", "count(//TEXTFLOW[1]/NODE)", "3"},
        {"LAY-101.xml", "string(//TEXTFLOW[1]/NODE[3]/@id)", "7"},
        {"LAY-101.xml", "string(//TEXTFLOW[1]/NODE[3]/TABLE/@id)", Id(table)},
        {"LAY-101.xml", "count(//TABLE/CELLTEXTFLOW)", "4"},
        {"LAY-101.xml", "string(//CELLTEXTFLOW[@row='0' and @column='1']/@id)", "0"},
        {"LAY-101.xml", "starts-with(//CELLTEXTFLOW[@row='0' and @column='1']/@preview, 'inl_')", "true"},
        {"LAY-101.xml", "starts-with(//CELLTEXTFLOW[@row='0' and @column='1']/@PATH, 'file://')", "true"},
        // The text EI's content: node structure with schema defaults, kept attributes, nodeid.
        {"EI-101.xml", "string(/CONTENT/@lastid)", "12"},
        {"EI-101.xml", "count(/CONTENT/*)", "7"},
        {"EI-101.xml", "name(/CONTENT/*[1])", "HEAD"},
        {"EI-101.xml", "name(/CONTENT/*[7])", "MAN"},
        {"EI-101.xml", "string(/CONTENT/HEAD/@cls)", "h1"},
        {"EI-101.xml", "string(/CONTENT/HEAD/@style)", "s1"},
        {"EI-101.xml", "string(/CONTENT/HEAD/@nodeType)", "text"},
        {"EI-101.xml", "string(/CONTENT/HEAD/@nodeid)", "2"},
        {"EI-101.xml", "count(/CONTENT/HEAD/@*)", "4"},
        {"EI-101.xml", "contains(/CONTENT/HEAD, 'Head one')", "true"},
        {"EI-101.xml", "contains(/CONTENT/HEAD, 'Second head')", "true"},
        {"EI-101.xml", "contains(/CONTENT/HEAD, 'again')", "false"},
        {"EI-101.xml", "contains(/CONTENT/HEAD, 'old')", "false"},
        // "Text" is no node kind: the node is written without content.
        {"EI-101.xml", "count(/CONTENT/BODY/node())", "0"},
        {"EI-101.xml", "count(/CONTENT/BODY/@nodeType)", "0"},
        {"EI-101.xml", "count(//GRAPHIC[@preview='old.png' or @preview='x.png'] | //TABLEGRAPHIC[@preview='t.png'])",
         "0"},
        {"EI-101.xml", "string(/CONTENT/PIC/@caption)", "c"},
        // Two pictures of node 4: two GRAPHIC elements with distinct names before the child.
        {"EI-101.xml", "count(/CONTENT/PIC/SUB/preceding-sibling::GRAPHIC)", "2"},
        {"EI-101.xml", "string(/CONTENT/PIC/GRAPHIC[1]/@boxid)", Id(secondPicture)},
        {"EI-101.xml", "string(/CONTENT/PIC/GRAPHIC[2]/@boxid)", Id(taggedMember)},
        {"EI-101.xml", "/CONTENT/PIC/GRAPHIC[1]/@preview != /CONTENT/PIC/GRAPHIC[2]/@preview", "true"},
        {"EI-101.xml", "string(/CONTENT/INL/GRAPHIC/@inlineid)", Id(inlineFrame)},
        {"EI-101.xml", "string(/CONTENT/INL/GRAPHIC/@INDDinlineUID)", Id(inlineFrame)},
        {"EI-101.xml", "string(/CONTENT/INL/GRAPHIC/@nodeid)", "5"},
        {"EI-101.xml", "string(/CONTENT/INL/GRAPHIC/@width)", "40.000000"},
        {"EI-101.xml", "string(/CONTENT/EXT/@lang)", "en"},
        {"EI-101.xml", "string(/CONTENT/MAN)", "m"},
        {"EI-101.xml", "count(/CONTENT/TAB/node()) > 0", "true"},
        // The image EI: the root only in its layout file; one ovimage per picture frame.
        {"LAY-102.xml", "count(/LAYOUT/node() | /LAYOUT/@*)", "1"},
        {"LAY-102.xml", "string(/LAYOUT/@idei)", "102"},
        {"EI-102.xml", "count(/CONTENT/@lastid)", "0"},
        {"EI-102.xml", "count(/CONTENT/ovimage)", "2"},
        {"EI-102.xml", "count(/CONTENT/ovimage[count(GRAPHIC) = 1])", "2"},
        // The EI without content: its items, an empty content.
        {"LAY-103.xml", "string(//IMAGEBOX/@id)", Id(plain)},
        {"EI-103.xml", "count(/CONTENT/node())", "0"},
        {"EI-103.xml", "string(/CONTENT/@lastid)", "0"},
    };
    for (const Check& c : checks)
        EXPECT_EQ(XPath(c.file, c.expression), c.expected) << c.file << ": " << c.expression;

    // External text keeps its TAB as a character reference.
    EXPECT_NE(FileText(out_ / "EI-101.xml").find("a&#x9;b</EXT>"), std::string::npos);

    // Each preview named on a GRAPHIC is in the package with the pixel size stated.
    int previews = 0;
    for (const char* file : {"EI-101.xml", "EI-102.xml"}) {
        const int count = std::stoi(XPath(file, "count(//GRAPHIC[@preview!=''])"));
        for (int i = 1; i <= count; ++i) {
            const std::string at = "(//GRAPHIC[@preview!=''])[" + std::to_string(i) + "]";
            const std::string name = XPath(file, "string(" + at + "/@preview)");
            const std::string size = XPath(file, "concat(" + at + "/@previewwidth, 'x', " + at + "/@previewheight)");
            const fs::path image = out_ / ("previews\\" + name);
            ASSERT_TRUE(fs::is_regular_file(image)) << name;
            const std::string identified =
                terntest::RunCapture("gm identify -format '%wx%h' " + Quote(image.string()) + " 2>&1", &status);
            EXPECT_EQ(status, 0) << identified;
            EXPECT_EQ(Lines(identified).at(0), size) << name;
            ++previews;
        }
    }
    EXPECT_EQ(previews, 6); // nodes 4 (two), 5, the table's cell; two ovimage pictures
}

// An archive that cannot be opened (the temporary folder is a file) or whose close fails
// (files limited to one byte): false, and no file left at the package path.
TEST_F(EiPackageFixtureTest, FailuresLeaveNoFile)
{
    const fs::path temp = TernContentManagerUtil::TempFolder();
    {
        SCOPED_TRACE("cannot open");
        fs::remove_all(temp);
        std::ofstream(temp) << "x";
        TernContentManagerUtil util(&document, 1);
        EXPECT_FALSE(util.WriteEiPackage());
        EXPECT_FALSE(fs::exists(fs::path(util.GetPackagePath())));
        fs::remove(temp);
        fs::create_directories(temp);
    }
    {
        SCOPED_TRACE("close fails");
        TernContentManagerUtil util(&document, 1);
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 1;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = util.WriteEiPackage();
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_FALSE(written);
        EXPECT_FALSE(util.GetPackagePath().empty());
        EXPECT_FALSE(fs::exists(fs::path(util.GetPackagePath())));
        EXPECT_TRUE(fs::is_empty(temp));
    }
}

} // namespace eipackagefixturetest
