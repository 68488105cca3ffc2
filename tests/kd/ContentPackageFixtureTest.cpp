// The whole content package of a test-built page document, checked with the independent tools:
// unzip, zipinfo, xmllint (and XPath against a golden list), pdfinfo and pdftotext; its
// streamed content.xml against the golden bytes and against the whole DOM serialised.
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "content/COvLxXMLGenerator.h"
#include "document/LxDocument.h"
#include "document/OvKdDocData.h"

#include "model/Footnotes.h"
#include "output/Graphics.h"
#include "model/Hyperlinks.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/PageSections.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include "SessionWithDocument.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace contentpackagefixturetest {

using namespace host;
namespace fs = std::filesystem;

constexpr double kPageWidth = 400, kPageHeight = 600;

std::string Quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string RunTool(const std::string& command, int* status)
{
    return terntest::RunCapture(command + " 2>&1", status);
}

// Uuids (of items, of preview files) are new in every run: each one becomes "UUID".
std::string WithoutUuids(const std::string& text)
{
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_replace(text, uuid, "UUID");
}

// Empty when the texts are equal, else where they part, with some bytes of each there.
std::string FirstDifference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return std::string();
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    const size_t from = at < 40 ? 0 : at - 40;
    return "byte " + std::to_string(at) + " of " + std::to_string(got.size()) + " (expected " +
           std::to_string(expected.size()) + "): got \"" + got.substr(from, 120) + "\", expected \"" +
           expected.substr(from, 120) + "\"";
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

class ContentPackageFixtureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeTagUtils();
        DocumentSetup setup;
        setup.pages = 2;
        setup.pageWidth = kPageWidth;
        setup.pageHeight = kPageHeight;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        db = env->db;
        // Two spreads of two pages.
        for (UID spread : GetDocument(db)->Spreads())
            ASSERT_EQ(LayoutCmds::NewPages(UIDRef(db, spread), -1, 1), kSuccess);
        OvKdDocData* record = OvKdDocData::Acquire(env->doc);
        ASSERT_NE(record, nullptr);
        record->SetDocumentId(12);
        record->Save();
        record->Release();
        fs::create_directories(Dir() / "doc");
        LxDocument(env->doc).SaveAs((Dir() / "doc" / "page.indd").wstring());
        Build();
    }
    fs::path Dir() const { return fs::path(env->home.Path().string()); }
    // A page's box in its spread's coordinates.
    PMRect PageBox(int32_t index) const
    {
        auto* page = db->Get<Page>(GetDocument(db)->Pages().at(static_cast<size_t>(index)));
        return page->InnerToParent().Transform(page->InnerBounds());
    }
    UID Spread(int32_t index) const { return GetDocument(db)->Spreads().at(static_cast<size_t>(index)); }
    UID Item(UID parent, ClassID cls, const PMRect& r, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, parent), cls, r, shape, &uid), kSuccess);
        return uid;
    }
    UIDRef StoryIn(UID frame, const std::wstring& text)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &uid, frame), kSuccess);
        const UIDRef story(db, uid);
        EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        return story;
    }
    int32_t Find(const std::wstring& what) const
    {
        const int32_t at = TextModel::GetStory(db, story.uid)->Find(what);
        EXPECT_GE(at, 0) << "no " << std::string(what.begin(), what.end());
        return at;
    }

    void Build()
    {
        // Spread 1: a story threaded from a frame on the first page into one on the second.
        const PMRect p0 = PageBox(0), p1 = PageBox(1);
        first = Item(Spread(0), kTextFrameBoss, {p0.left + 20, p0.top + 20, p0.right - 20, p0.top + 60});
        second = Item(Spread(0), kTextFrameBoss, {p1.left + 20, p1.top + 20, p1.right - 20, p1.bottom - 20});
        story = StoryIn(first, L"Opening words\rA link and an anchor point.\r");
        ASSERT_EQ(TextCmds::ThreadFrame(story, second), kSuccess);
        const int32_t link = Find(L"link");
        UID url = kInvalidUID;
        ASSERT_EQ(Hyperlinks::NewDestination(db, {DestinationKind::kURL, L"site", L"https://example.org/a"}, &url),
                  kSuccess);
        ASSERT_EQ(Hyperlinks::NewHyperlink(db, L"Site", {HyperlinkSourceKind::kText, kInvalidUID, story.uid, link, 4},
                                           url, {}, nullptr),
                  kSuccess);
        HyperlinkDestinationData anchor;
        anchor.kind = DestinationKind::kTextAnchor;
        anchor.name = L"Mark";
        anchor.story = story.uid;
        anchor.index = Find(L"anchor");
        ASSERT_EQ(Hyperlinks::NewDestination(db, anchor, nullptr), kSuccess);
        ASSERT_EQ(Footnotes::InsertFootnote(story, Find(L" point"), L"1", L"A note", nullptr), kSuccess);
        int32_t at = Find(L"words");
        ASSERT_EQ(kdtest::SessionTagUtils(env->session)->InsertInsPoint(story, at, 7), kSuccess);
        ASSERT_EQ(TextCmds::InsertInline(story, Find(L"A link"), kSplineItemBoss, {0, 0, 20, 10}, nullptr), kSuccess);
        // A 2x2 table: a merged first row, a text and a graphic cell.
        const Story* s = TextModel::GetStory(db, story.uid);
        ASSERT_EQ(TextCmds::NewTable(story, s->TextLength() - 1, 2, 2, 0, 0, &table), kSuccess);
        ASSERT_EQ(TextCmds::MergeCells(UIDRef(db, table), {0, 0}, {1, 2}), kSuccess);
        int32_t start = 0, length = 0;
        ASSERT_TRUE(db->Get<Table>(table)->CellRange({1, 0}, &start, &length));
        ASSERT_EQ(TextCmds::InsertText(story, start, L"Cell"), kSuccess);
        ASSERT_EQ(TextCmds::MakeGraphicCell(UIDRef(db, table), {1, 1}, nullptr), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(story, s->TextLength() - 1, L"Closing line"), kSuccess);
        // The closing line's last letter and the story's closing return are tagged, so the
        // story text ends inside the tag and its markup closes the label.
        const int32_t last = s->TextLength() - 2;
        PlugInAttr tag = kdtest::SessionTagUtils(env->session)->CreateDataTagAttr(L"Body", 33, 6, 44);
        ASSERT_EQ(TextCmds::ApplyAttributes(story, last, 2, {{tern::kOvLxDataTagTextAttrBoss, tag}}), kSuccess);

        // Spread 2: a group of two shapes, visible text, and text on a hidden layer.
        const PMRect p2 = PageBox(2), p3 = PageBox(3);
        UIDList members(db);
        members.push_back(Item(Spread(1), kSplineItemBoss, {p2.left + 20, p2.top + 20, p2.left + 120, p2.top + 120}));
        members.push_back(Item(Spread(1), kSplineItemBoss, {p2.left + 140, p2.top + 20, p2.left + 240, p2.top + 120},
                               ItemShape::kOval));
        ASSERT_EQ(LayoutCmds::GroupItems(members, &group), kSuccess);
        StoryIn(Item(Spread(1), kTextFrameBoss, {p3.left + 20, p3.top + 20, p3.right - 20, p3.top + 120}), L"Visible text");
        UID hidden = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewLayer(db, L"Notes", &hidden), kSuccess);
        ASSERT_EQ(LayoutCmds::SetLayerAttributes(UIDRef(db, hidden), L"Notes", false, false, true), kSuccess);
        const UID hiddenPart = db->Get<host::Spread>(Spread(1))->LayerFor(hidden);
        hiddenText = Item(hiddenPart, kTextFrameBoss, {p3.left + 20, p3.top + 200, p3.right - 20, p3.top + 300});
        StoryIn(hiddenText, L"Secret remark");
        // The PDF shows the layout without the exported stories: master text shows on every
        // page, unless its layer is hidden.
        const UID master = GetDocument(db)->MasterSpreads().front();
        auto* masterPage = db->Get<Page>(db->Get<host::Spread>(master)->Pages().front());
        for (UID page : GetDocument(db)->Pages())
            ASSERT_EQ(LayoutCmds::SetMaster(UIDRef(db, page), master), kSuccess);
        StoryIn(Item(master, kTextFrameBoss, masterPage->InnerToParent().Transform(PMRect{20, 540, 380, 570})),
                L"Masterline");
        StoryIn(Item(db->Get<host::Spread>(master)->LayerFor(hidden), kTextFrameBoss,
                     masterPage->InnerToParent().Transform(PMRect{20, 500, 380, 530})),
                L"Secret master");

        // A section from the third page on.
        PageSection section;
        section.start = 7;
        section.prefix = L"S";
        section.name = L"Sport";
        section.marker = L"M";
        ASSERT_EQ(PageSections::SetSection(UIDRef(db, GetDocument(db)->Pages()[2]), section), kSuccess);
    }

    // Each line of the golden file: an XPath expression, " => ", the value xmllint gives.
    void CheckGolden(const fs::path& xml)
    {
        std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/kd/content-package-golden.txt");
        ASSERT_TRUE(in);
        int checked = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            const size_t arrow = line.find(" => ");
            ASSERT_NE(arrow, std::string::npos) << line;
            std::string expression = line.substr(0, arrow), expected = line.substr(arrow + 4);
            const std::pair<const char*, UID> names[] = {
                {"TABLE", table}, {"GROUP", group}, {"FIRST", first}, {"SECOND", second}, {"STORY", story.uid}};
            for (std::string* text : {&expression, &expected})
                for (const auto& [name, uid] : names)
                    *text = std::regex_replace(*text, std::regex(std::string("\\$\\{") + name + "\\}"), std::to_string(uid));
            int status = -1;
            std::string got = RunTool("xmllint --xpath " + Quoted(expression) + " " + Quoted(xml.string()), &status);
            while (!got.empty() && (got.back() == '\n' || got.back() == ' '))
                got.pop_back();
            EXPECT_EQ(got, expected) << expression;
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }

    // Exports the document: the package's content.xml (uuids aside) into `streamed`, expected
    // to be the bytes of the whole DOM written at once.
    void ExpectStreamedAsWholeDom(std::string& streamed)
    {
        const fs::path package = Dir() / "doc" / "page-ID12-V1.zip";
        ASSERT_TRUE(LxDocument(env->doc).ExportContent(package.wstring()));
        int status = -1;
        streamed = WithoutUuids(terntest::RunCapture("unzip -p " + Quoted(package.string()) + " content.xml", &status));
        ASSERT_EQ(status, 0);
        COvLxXMLGenerator whole;
        whole.CollectItems(LxDocument(env->doc));
        whole.WriteLayout(L"page-ID12-V1.pdf");
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(whole.SerializeContent(bytes));
        EXPECT_EQ(FirstDifference(streamed, WithoutUuids(std::string(bytes.begin(), bytes.end()))), "");
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    Database* db = nullptr;
    UIDRef story;
    UID first = kInvalidUID, second = kInvalidUID, table = kInvalidUID, group = kInvalidUID, hiddenText = kInvalidUID;
};

TEST_F(ContentPackageFixtureTest, PackagePassesTheToolsAndMatchesTheGoldenPaths)
{
    const fs::path package = Dir() / "doc" / "page-ID12-V1.zip";
    ASSERT_TRUE(LxDocument(env->doc).ExportContent(package.wstring()));
    terntest::KeepOutputFile("kd", "content-package.zip", package.string());
    EXPECT_FALSE(fs::exists(Dir() / "doc" / "page-ID12-V1.pdf")); // the loose PDF is gone

    int status = -1;
    std::string out = RunTool("unzip -t " + Quoted(package.string()), &status);
    EXPECT_EQ(status, 0) << out;
    // Entries: the styles, the content, the PDF, then the table preview.
    const std::vector<std::string> entries = Lines(RunTool("zipinfo -1 " + Quoted(package.string()), &status));
    ASSERT_EQ(entries.size(), 5u) << out;
    EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 4),
              (std::vector<std::string>{"character.xml", "paragraph.xml", "content.xml", "content.pdf"}));
    EXPECT_TRUE(std::regex_match(entries[4], std::regex("table_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png")))
        << entries[4];
    // The XML entries deflated.
    for (const std::string& line : Lines(RunTool("zipinfo " + Quoted(package.string()), &status)))
        if (line.find(".xml") != std::string::npos) {
            EXPECT_NE(line.find(" def"), std::string::npos) << line;
        }

    const fs::path unpacked = Dir() / "unpacked";
    out = RunTool("unzip -q -d " + Quoted(unpacked.string()) + " " + Quoted(package.string()), &status);
    ASSERT_EQ(status, 0) << out;
    for (const char* xml : {"character.xml", "paragraph.xml", "content.xml"}) {
        out = RunTool("xmllint --noout " + Quoted((unpacked / xml).string()), &status);
        EXPECT_EQ(status, 0) << xml << ": " << out;
    }
    std::string content;
    {
        std::ifstream in(unpacked / "content.xml", std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t root = content.find("<MarletDoc");
    ASSERT_NE(root, std::string::npos);
    EXPECT_EQ(content.find_first_of("\t\n\r", root), std::string::npos);
    CheckGolden(unpacked / "content.xml");

    // The PDF: four pages of the fixture's size; hidden-layer text left out, visible text in.
    const fs::path pdf = unpacked / "content.pdf";
    out = RunTool("pdfinfo " + Quoted(pdf.string()), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("Pages:\\s+4\n"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("Page size:\\s+400 x 600 pts"))) << out;
    out = RunTool("pdftotext " + Quoted(pdf.string()) + " -", &status);
    EXPECT_EQ(status, 0) << out;
    size_t pages = 0;
    for (size_t at = out.find("Masterline"); at != std::string::npos; at = out.find("Masterline", at + 1))
        ++pages;
    EXPECT_EQ(pages, 4u) << out;
    EXPECT_EQ(out.find("Secret"), std::string::npos) << out;
    EXPECT_EQ(out.find("Opening words"), std::string::npos) << out; // exported stories are not drawn
    // The table preview is a PNG of the table as laid (72 dpi: 28.35 pixels a centimetre).
    out = RunTool("gm identify -format '%m %x' " + Quoted((unpacked / entries[4]).string()), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.rfind("PNG 28.35", 0), 0u) << out;
}

// The check-in's content.xml is streamed while it is built; its bytes are those the whole
// DOM made before (the golden file, uuids aside) and still makes.
TEST_F(ContentPackageFixtureTest, StreamedContentXmlKeepsTheWholeDomsBytes)
{
    std::string streamed;
    ASSERT_NO_FATAL_FAILURE(ExpectStreamedAsWholeDom(streamed));
    std::string golden;
    {
        std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/kd/content-package-content.xml", std::ios::binary);
        ASSERT_TRUE(in);
        golden.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(FirstDifference(streamed, golden), "");
}

// A text box whose text wrap follows a contour gets a child of nodes (TEXTWRAP holding the
// contour's geometry) among the children written as bytes: the same bytes in the same order.
TEST_F(ContentPackageFixtureTest, StreamedTextBoxWithAContourWrapKeepsTheWholeDomsBytes)
{
    GraphicAttributes attributes = GraphicAttrs::Of(db, first);
    attributes.wrap = TextWrapMode::kContour;
    UIDList frames(db);
    frames.push_back(first);
    ASSERT_EQ(GraphicAttrs::Apply(frames, attributes), kSuccess);
    std::string streamed;
    ASSERT_NO_FATAL_FAILURE(ExpectStreamedAsWholeDom(streamed));
    const std::string box = "<TEXTBOX AttributeLock=\"0\" InsertLock=\"0\" drawingpage=";
    const size_t at = streamed.find(box);
    ASSERT_NE(at, std::string::npos);
    // The wrap element holds the contour: it is not empty, and the columns follow it.
    const size_t wrap = streamed.find("<TEXTWRAP ", at);
    ASSERT_NE(wrap, std::string::npos);
    const size_t wrapEnd = streamed.find('>', wrap);
    EXPECT_EQ(streamed.compare(wrapEnd - 1, 16, "\"><PATHGEOMETRY "), 0) << streamed.substr(wrap, 200);
    EXPECT_EQ(streamed.find("</TEXTWRAP><COLUMNS ", wrap), streamed.find("</TEXTWRAP>", wrap));
}

// Shapes of the same graphic attributes share their GRAPHICSATTR bytes while streaming;
// where a gradient or the feather reads the item's matrix, shapes elsewhere on the spread
// write their own values: the same bytes as the whole DOM.
TEST_F(ContentPackageFixtureTest, StreamedGraphicAttributesOfSharedAndPlacedValuesKeepTheWholeDomsBytes)
{
    UID red = kInvalidUID, blend = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    ASSERT_EQ(TextCmds::NewGradientSwatch(db, L"Blend", 1, {{red, 0, 0.5}, {kInvalidUID, 1, 0.5}}, &blend), kSuccess);
    const PMRect p2 = PageBox(2);
    // Per shape: fill swatch, feather on.
    const std::pair<UID, bool> shapes[] = {{red, false}, {red, false}, {blend, false}, {blend, false},
                                           {red, true},  {red, true},  {red, false}};
    double left = p2.left + 20;
    for (const auto& [fill, feather] : shapes) {
        const UID shape = Item(Spread(1), kSplineItemBoss, {left, p2.top + 300, left + 30, p2.top + 340});
        left += 40;
        GraphicAttributes attributes = GraphicAttrs::Of(db, shape);
        attributes.fillSwatch = fill;
        attributes.fillGradient.center = {15, 20};
        attributes.fillGradient.length = 30;
        attributes.feather.on = feather;
        attributes.feather.type = 1;
        attributes.feather.center = {10, 10};
        attributes.feather.stops = {{0, 50, 100, 0}, {100, 50, 0, 0}};
        UIDList items(db);
        items.push_back(shape);
        ASSERT_EQ(GraphicAttrs::Apply(items, attributes), kSuccess);
    }
    std::string streamed;
    ASSERT_NO_FATAL_FAILURE(ExpectStreamedAsWholeDom(streamed));
    EXPECT_NE(streamed.find("GradientGradCenter=\""), std::string::npos);
}

// Items of one size share their PATHGEOMETRY bytes while streaming, wherever they lie; an
// item turned, of another shape or of another size writes its own. Text boxes written
// whole go into the layer's bytes, before the nodes of a group that follows them.
TEST_F(ContentPackageFixtureTest, StreamedGeometryOfItemsOfOneSizeAndTextBoxesInARowKeepTheWholeDomsBytes)
{
    const PMRect p2 = PageBox(2);
    double left = p2.left + 10.1;
    for (int i = 0; i < 4; ++i, left += 45.3) {
        const double top = p2.top + 400.7 + i * 0.1;
        StoryIn(Item(Spread(1), kTextFrameBoss, {left, top, left + 40.3, top + 30.7}), L"Box");
    }
    const UID turned = Item(Spread(1), kTextFrameBoss, {left, p2.top + 400.7, left + 40.3, p2.top + 431.4});
    StoryIn(turned, L"Turned");
    ASSERT_EQ(LayoutCmds::TransformItems(UIDList(UIDRef(db, turned)), PMMatrix::Rotation(30)), kSuccess);
    Item(Spread(1), kSplineItemBoss, {p2.left + 10.1, p2.top + 450, p2.left + 50.4, p2.top + 480.7}, ItemShape::kOval);
    Item(Spread(1), kSplineItemBoss, {p2.left + 60, p2.top + 450, p2.left + 100.4, p2.top + 480.7});
    UIDList members(db);
    members.push_back(Item(Spread(1), kSplineItemBoss, {p2.left + 110, p2.top + 450, p2.left + 150.3, p2.top + 480.7}));
    members.push_back(Item(Spread(1), kSplineItemBoss, {p2.left + 160, p2.top + 450, p2.left + 200.3, p2.top + 480.7}));
    UID shapes = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(members, &shapes), kSuccess);
    StoryIn(Item(Spread(1), kTextFrameBoss, {p2.left + 210, p2.top + 450, p2.left + 250.3, p2.top + 480.7}), L"After");
    std::string streamed;
    ASSERT_NO_FATAL_FAILURE(ExpectStreamedAsWholeDom(streamed));
}

} // namespace contentpackagefixturetest
