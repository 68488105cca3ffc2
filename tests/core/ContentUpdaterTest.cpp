// The content updater of EI packages over real stories: text insertion and its tag, the
// formatting keywords, node text, duplicates and listeners.
#include "CoreUtilityFixture.h"
#include "ITernLoginData.h"
#include "document/ITernTagUtils.h"
#include "document/LxPageItem.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "OvUCSConv.h"
#include "TernContentUpdater.h"
#include "TernLoginData.h"

#include "model/Compose.h"
#include "model/ComposeScanner.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"
#include "output/Render.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace host;

namespace contentupdatertest {

// A document with one text frame and its story, and an updater working on them. Update appends an
// element to the story in `storyRef`, so a test can redirect it by assigning another story.
class ContentUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        utils = InterfacePtr<ITernTagUtils>(session.GetWorkspace());
        ASSERT_TRUE(utils);
        frame = NewFrame({10, 10, 300, 200});
        UID story = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(doc.db, &story, frame.uid), kSuccess);
        storyRef = UIDRef(doc.db, story);
        updater = std::make_unique<TernContentUpdater>(TextModel::GetWorkspace(doc.db));
    }
    void TearDown() override
    {
        // Runs while the session is still there, as the members are destroyed after TearDown.
        if (auto* contents = coreutiltest::SessionContents(session))
            contents->Clear();
        TernLoginData::Instance().Close();
    }

    UIDRef NewFrame(PMRect r)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), kTextFrameBoss, r,
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        return UIDRef(doc.db, uid);
    }
    // Parses `xml` and keeps it alive for the test; its root element.
    xercesc::DOMElement* Element(const std::string& xml)
    {
        auto* content = new LxXMLContent(6, 1);
        EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        keep.emplace_back(content, [](LxXMLContent* c) { c->Release(); });
        return content->GetDocument()->getDocumentElement();
    }
    // Type 2 and object id 40 are fixed here and come back from the tag of the inserted text,
    // together with the node id. A test that inserts twice gives the second element another node
    // id to tell the tags apart.
    void Update(const std::string& xml, UID paraStyle = kInvalidUID, int32_t nodeId = 7)
    {
        std::set<UID> inlines;
        updater->InsertContent(Element(xml), storyRef, paraStyle, nodeId, 2, 40, inlines);
    }
    // Looked up anew at each call, so no test keeps a pointer across a change that might replace
    // the object.
    Story* TheStory() { return doc.db->Get<Story>(storyRef.uid); }
    std::wstring Text() { return TheStory()->WideText(); }
    std::optional<AttrValue> At(int32_t pos, ClassID cls) { return TheStory()->AttributeAt(pos, cls); }

    // Members are destroyed in reverse order: contents, updater and interface pointers go before
    // the session they depend on, and the temporary home goes last.
    terntest::TempHome home;
    Session session;
    UIDRef doc;
    InterfacePtr<ITernTagUtils> utils;
    UIDRef frame, storyRef;
    std::unique_ptr<TernContentUpdater> updater;
    std::vector<std::shared_ptr<LxXMLContent>> keep;
};

TEST_F(ContentUpdaterTest, InsertedTextIsTaggedExactlyBeforeTheFinalBreak)
{
    Update("<head>Hello</head>");
    EXPECT_EQ(Text(), L"Hello");
    RangeData range;
    auto tag = utils->FindTagRange(storyRef, 0, &range);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetTagName(), L"head");
    EXPECT_EQ(tag->GetNodeId(), 7);
    EXPECT_EQ(tag->GetObjectType(), 2);
    EXPECT_EQ(tag->GetObjectId(), 40);
    EXPECT_EQ(range.start, 0);
    // The range is half open: "Hello" covers 0 to 4 and ends at 5, so the break that closes the
    // story stays outside the tag.
    EXPECT_EQ(range.end, 5);

    // A second element goes after the first, under its own tag; an empty one adds nothing.
    Update("<body>, world<?CBOLD on?></body>", kInvalidUID, 8);
    // An element without children: its tag goes over the empty range at the end, one
    // attribute command that changes no text.
    const int steps = doc.db->CountUndoSteps();
    Update("<empty/>", kInvalidUID, 9);
    EXPECT_EQ(doc.db->CountUndoSteps(), steps + 1);
    EXPECT_EQ(Text(), L"Hello, world");
    // Position 6 lies inside ", world", whose 7 characters run from 5 to 12. The keyword at its
    // end has no text to format and adds none.
    tag = utils->FindTagRange(storyRef, 6, &range);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetNodeId(), 8);
    EXPECT_EQ(range.start, 5);
    EXPECT_EQ(range.end, 12);
}

// Builds a page from four elements, exports it to PDF and reads the text back with pdftotext. It
// covers the whole way from element to laid out page, which the checks on the story alone can't.
TEST_F(ContentUpdaterTest, UpdatedPageExportsTheInsertedTextsInElementOrder)
{
    // A frame on the page (spread coordinates: the origin is the page's centre), wide
    // enough for three 100 pt columns.
    const UIDRef page = NewFrame({-260, -380, 260, 300});
    UID pageStory = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(doc.db, &pageStory, page.uid), kSuccess);
    storyRef = UIDRef(doc.db, pageStory);
    // The paragraph break is given as a character reference, because an XML parser turns a literal
    // carriage return into a line feed.
    Update("<head>Alpha heading&#13;</head>", kInvalidUID, 1);
    Update("<body><?CBOLD on?>Bravo <?CITALIC on?>Charlie<?CBOLD off?><?CITALIC off?> "
           "<?CSCRIPT superscript?>Delta<?CSCRIPT normal?>&#13;</body>",
           kInvalidUID, 2);
    Update("<grid><?TABLE on:0:2:3:0:0?>"
           "<?TABLECELL w:0:0:1:2?>Echo<?TABLECELL off?><?TABLECELL w:0:2:1:1?>Foxtrot<?TABLECELL off?>"
           "<?TABLECELL w:1:0:1:1?>Golf<?TABLECELL off?><?TABLECELL w:1:1:1:1?>Hotel<?TABLECELL off?>"
           "<?TABLECELL w:1:2:1:1?>India<?TABLECELL off?><?TABLE off?></grid>",
           kInvalidUID, 3);
    Update("<tail>&#13;Juliet</tail>", kInvalidUID, 4);

    const Table* table = nullptr;
    // The story may own other things than tables, so the class is compared before the object is
    // taken for one.
    for (const auto& [at, owned] : TheStory()->OwnedItems())
        if (owned.cls == kTableModelBoss)
            table = doc.db->Get<Table>(owned.uid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Rows(), 2);
    EXPECT_EQ(table->Cols(), 3);
    EXPECT_EQ(table->SpanOf({0, 0}), (GridSpan{1, 2}));
    // "Alpha heading" has 13 characters and the break is the 14th, so "Bravo" starts at 14.
    EXPECT_TRUE(At(14, kTextAttrFontStyleBoss).has_value()); // "Bravo": bold

    const boost::filesystem::path pdf = home.Path() / "page.pdf";
    ASSERT_EQ(Output::ExportPDF(doc.db, {}, pdf.string(), L"[High Quality Print]"), kSuccess);
    terntest::KeepOutputFile("core/update", "page.pdf", pdf);
    // Starts as a failure, so that a command that could not be run does not pass for a success.
    // Its error output is joined to the text and appears in the assertion's message.
    int status = -1;
    const std::string text = terntest::RunCapture("timeout 60 pdftotext -layout '" + pdf.string() + "' - 2>&1", &status);
    ASSERT_EQ(status, 0) << text;
    // Laid out line by line, the table's rows read across.
    size_t from = 0;
    // Each word is searched from just after the start of the previous one, so a word that appears
    // too early counts as missing. "Hotel" ahead of "Golf", for example, would fail. The -layout
    // option keeps cells of a row on one line, which gives the order row by row.
    for (const char* word : {"Alpha heading", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel",
                             "India", "Juliet"}) {
        const size_t at = text.find(word, from);
        ASSERT_NE(at, std::string::npos) << word << " after " << from << " in:\n" << text;
        from = at + 1;
    }
}

// The walk stops at the graphic, so "cd" is not inserted. What came before it still gets its tag,
// over 0 to 2.
TEST_F(ContentUpdaterTest, GraphicWithoutInlineOutsideATableEndsTheWalk)
{
    Update("<p>ab<GRAPHIC preview='x.png'/>cd</p>");
    EXPECT_EQ(Text(), L"ab");
    RangeData range;
    ASSERT_TRUE(utils->FindTagRange(storyRef, 0, &range));
    EXPECT_EQ(range.end, 2);
}

// The text of the cells is part of the story's text, so the tag has to span more than the
// characters of the element: "A", the anchor, two cells, "x" and "B" make 6 places.
TEST_F(ContentUpdaterTest, ATableAndItsCellTextLieInsideTheTag)
{
    Update("<p>A<?TABLE on:0:1:2?><?TABLECELL w:0:1:1:1?>x<?TABLECELL off?><?TABLE off?>B</p>");
    const std::wstring text = Text();
    ASSERT_EQ(text.front(), L'A');
    ASSERT_EQ(text.back(), L'B');
    EXPECT_NE(text.find(L'x'), std::wstring::npos);
    RangeData range;
    ASSERT_TRUE(utils->FindTagRange(storyRef, 0, &range));
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, static_cast<int32_t>(text.size()));

    // An insertion point and an inline made inside a cell are counted once, with the table.
    Update("<q>C<?TABLE on:0:1:1:0:0?><?TABLECELL w:0:0:1:1?><?TernINSPOINT 1:57?>"
           "<GRAPHIC inlineid='1' width='10' height='10'/>y<?TABLECELL off?><?TABLE off?>D</q>",
           kInvalidUID, 8);
    // Includes the first element, so the second starts at the old length and has to end at the new
    // one. Counting the insertion point or the graphic both by itself and with its table would
    // push the end of the tag too far.
    const std::wstring after = Text();
    ASSERT_EQ(after.back(), L'D');
    ASSERT_TRUE(utils->FindTagRange(storyRef, static_cast<int32_t>(text.size()), &range));
    EXPECT_EQ(range.start, static_cast<int32_t>(text.size()));
    EXPECT_EQ(range.end, static_cast<int32_t>(after.size()));
}

// A paragraph style given by the caller or named by an instruction applies when the text starts a
// paragraph. "more" continues the paragraph of "Title" and must not restyle it, whereas bold does
// apply as it concerns the characters alone.
TEST_F(ContentUpdaterTest, ParagraphFormattingOnlyWhereAParagraphStarts)
{
    UID heads = kInvalidUID, body = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStyle(doc.db, true, L"Heads", {}, kInvalidUID, kInvalidUID, &heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(doc.db, true, L"Body", {}, kInvalidUID, kInvalidUID, &body), kSuccess);
    Update("<p>Title</p>", heads);
    EXPECT_EQ(TheStory()->ParaStyleAt(0), heads);
    // Mid-paragraph: character formatting, but neither the given style nor the named one.
    Update("<p><?PSTYLENAME Body?><?CBOLD on?>more</p>", body);
    EXPECT_EQ(TheStory()->ParaStyleAt(6), heads);
    EXPECT_TRUE(At(6, kTextAttrFontStyleBoss).has_value());

    // A named style equal to the given one is applied once only.
    const auto stepsOfParagraph = [&](const std::string& xml) {
        EXPECT_EQ(TextCmds::InsertText(storyRef, TheStory()->TextLength(), L"\r"), kSuccess);
        // Taken after the break has been inserted, so the difference holds the steps of the update
        // alone. The break makes the new text start a paragraph, where styles do apply.
        const int before = doc.db->CountUndoSteps();
        Update(xml, body);
        return doc.db->CountUndoSteps() - before;
    };
    const int plain = stepsOfParagraph("<p>x</p>");
    // The same number of steps as without the instruction; a second application of the style would
    // add one.
    EXPECT_EQ(stepsOfParagraph("<p><?PSTYLENAME Body?>y</p>"), plain);
    EXPECT_EQ(TheStory()->ParaStyleAt(TheStory()->TextLength() - 1), body);
}

// The style for bullets is found by the name in the login data. Unstyled text is given that style,
// while styled text keeps its own and takes over some of the list settings as local attributes.
TEST_F(ContentUpdaterTest, BulletsTakeTheLoginBulletStyleOrOnlyItsListAttributes)
{
    UID bullets = kInvalidUID, body = kInvalidUID;
    // The left indent and the list type are in the style so that the check below can show they are
    // not carried over to styled text.
    const AttributeSet listAttrs{{kTextAttrListTypeBoss, int32_t{1}},
                                 {kTextAttrNumberingFormatBoss, kNumberingRomanUpperBoss},
                                 {kTextAttrNumberExpressionBoss, std::wstring(L"^#.")},
                                 {kTextAttrLeftIndentBoss, 12.0}};
    ASSERT_EQ(TextCmds::NewStyle(doc.db, true, L"Bullets", listAttrs, kInvalidUID, kInvalidUID, &bullets), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(doc.db, true, L"Body", {}, kInvalidUID, kInvalidUID, &body), kSuccess);
    InterfacePtr<ITernLoginData> login(session.GetWorkspace());
    ASSERT_TRUE(login);
    login->SetPref24(L"bullets"); // the bullet list style, its case ignored
    login->SetPref25(L"Body");    // the numbered list style
    TernLoginData::Instance().Open();
    const std::string bullet = "<?PBN n:1:107000:^#.:L:-1:1:2:3:B?>";

    // Text without a paragraph style takes the bullet style itself.
    Update("<p>" + bullet + "one</p>");
    EXPECT_EQ(TheStory()->ParaStyleAt(0), bullets);

    // Styled text keeps its style and gets the list level, format and expression only.
    ASSERT_EQ(TextCmds::InsertText(storyRef, TheStory()->TextLength(), L"\r"), kSuccess);
    Update("<p>" + bullet + "two</p>", body);
    const int32_t two = TheStory()->TextLength() - 1;
    EXPECT_EQ(TheStory()->ParaStyleAt(two), body);
    // Compared with the paragraph's whole local set, so an extra attribute fails as well. Format
    // and expression come from the bullet style; the level is not among that style's attributes.
    const AttributeSet want{{kTextAttrListLevelBoss, int32_t{1}},
                            {kTextAttrNumberingFormatBoss, kNumberingRomanUpperBoss},
                            {kTextAttrNumberExpressionBoss, std::wstring(L"^#.")}};
    EXPECT_EQ(TheStory()->ParaStrand().RunAt(two)->attrs, want);

    // A list style named nowhere changes nothing.
    login->SetPref24(L"Missing");
    ASSERT_EQ(TextCmds::InsertText(storyRef, TheStory()->TextLength(), L"\r"), kSuccess);
    Update("<p>" + bullet + "three</p>");
    EXPECT_NE(TheStory()->ParaStyleAt(TheStory()->TextLength() - 1), bullets);
}

TEST_F(ContentUpdaterTest, CharacterKeywordsFormatTheTextThatFollows)
{
    Update("<p><?CBOLD ON?>a<?CSCRIPT superscript?>b<?CSCRIPT normal?>c<?CCAP small_lowercase?>d</p>");
    // "ON" in capitals does not switch bold on. The position may still have a font style from
    // elsewhere, as long as it isn't "Bold".
    EXPECT_FALSE(At(0, kTextAttrFontStyleBoss).has_value() &&
                 std::get<std::wstring>(*At(0, kTextAttrFontStyleBoss)) == L"Bold");
    EXPECT_EQ(At(1, kTextAttrPositionModeBoss), AttrValue(int32_t{1}));
    // "normal" ends the superscript before "c", and the capital mode starts at "d", so "c" must
    // show neither.
    EXPECT_NE(At(2, kTextAttrPositionModeBoss), AttrValue(int32_t{1}));
    EXPECT_NE(At(2, kTextAttrCapitalModeBoss), AttrValue(int32_t{1}));
    EXPECT_EQ(At(3, kTextAttrCapitalModeBoss), AttrValue(int32_t{1}));

    // Italic: the style name the font manager gives for the family in effect.
    Update("<p><?CITALIC on?>i<?CBOLD on?>j</p>");
    // "abcd" fills 0 to 3, which puts "i" at 4 and "j" at 5. The expected style names come from
    // the font manager for the family in effect, so the test does not depend on how a font names
    // its italic. At "j" both bits are asked for, since bold is added to the italic still on.
    const std::wstring family = ComposeScanner(TheStory()).FontFamilyAt(4);
    for (const auto& [pos, bits] : {std::pair{4, kFontStyleItalic}, std::pair{5, kFontStyleItalic | kFontStyleBold}}) {
        const FontFace* face = FontManager::Get().FindFaceForStyleBits(family, bits);
        ASSERT_NE(face, nullptr) << family;
        EXPECT_EQ(At(pos, kTextAttrFontStyleBoss), AttrValue(face->style));
    }
}

// New text at the end of a run inherits that run's formatting. The updater has to remove it from 3
// onwards and leave "xyz", up to position 2, as it was.
TEST_F(ContentUpdaterTest, CharacterFormattingIsClearedOnlyOverTheInsertedRange)
{
    UID emph = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStyle(doc.db, false, L"Emph", {}, kInvalidUID, kInvalidUID, &emph), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"xyz"), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(storyRef, 0, 3, emph, false), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(storyRef, 0, 3, AttributeSet{{kTextAttrCapitalModeBoss, int32_t{2}}}),
              kSuccess);
    // Inserted at the end, the new text takes the overrides and style of "z": both go.
    Update("<p>ab</p>");
    EXPECT_EQ(Text(), L"xyzab");
    EXPECT_EQ(TheStory()->CharStyleAt(3), TextModel::GetWorkspace(doc.db)->RootCharStyle());
    EXPECT_NE(At(3, kTextAttrCapitalModeBoss), AttrValue(int32_t{2}));
    EXPECT_EQ(At(2, kTextAttrCapitalModeBoss), AttrValue(int32_t{2}));
    EXPECT_EQ(TheStory()->CharStyleAt(2), emph);

    // A character style named by "CPI" when it is on.
    Update("<p><?CPI on:1:x:Emph?>c<?CPI off:1:x:Emph?>d</p>");
    // "c" is at 5 and "d" at 6. After the "off" the text returns to the root style instead of
    // keeping the last one.
    EXPECT_EQ(TheStory()->CharStyleAt(5), emph);
    EXPECT_EQ(TheStory()->CharStyleAt(6), TextModel::GetWorkspace(doc.db)->RootCharStyle());
}

// The element has two text children parted by an instruction. The node ends up with "second"
// alone, not with both joined, and node 4 of the same content stays untouched.
TEST_F(ContentUpdaterTest, NodeTextKeepsTheLastTextChild)
{
    auto* contents = coreutiltest::SessionContents(session);
    ASSERT_NE(contents, nullptr);
    coreutiltest::PutContent(*contents, 2, 40, "<root><n nodeid='3'>old</n><n nodeid='4'>other</n></root>");
    updater->UpdateContentNode(Element("<p>first<?CBOLD on?>second</p>"), 3, 2, 40);
    // Comes from the cache, so this is the object the updater changed in place; the reference it
    // adds is released at the end.
    LxXMLContent* content = contents->GetContent(2, 40, true, false);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(OvUCSConv(content->FindNode(3)->getTextContent()).GetWChar(), std::wstring(L"second"));
    EXPECT_EQ(OvUCSConv(content->FindNode(4)->getTextContent()).GetWChar(), std::wstring(L"other"));
    content->Release();
}

// The EI type and id are set on the first frame alone, and the second is threaded to it. Copying
// the story gives a new, empty story with as many frames, each of which reports that type and id.
TEST_F(ContentUpdaterTest, DuplicatesKeepTheEiDataOneStepAndOffset)
{
    LxPageItem source(frame);
    source.SetEiType(3);
    source.SetEiId(55);
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"text"), kSuccess);
    const UIDRef second = NewFrame({10, 300, 300, 400});
    ASSERT_EQ(TextCmds::ThreadAfter(frame, second.uid), kSuccess);

    // Taken after the setup, so one more step means that duplicating and moving the frame are
    // undone together.
    const int before = doc.db->CountUndoSteps();
    const UIDRef copy = updater->CopyItem(second);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_EQ(doc.db->CountUndoSteps(), before + 1);
    // The copy lies 20 to the right of its source and 20 lower, so it does not cover it exactly.
    EXPECT_DOUBLE_EQ(Geometry::SpreadBounds(doc.db, copy.uid).left, Geometry::SpreadBounds(doc.db, second.uid).left + 20);
    EXPECT_DOUBLE_EQ(Geometry::SpreadBounds(doc.db, copy.uid).top, Geometry::SpreadBounds(doc.db, second.uid).top + 20);

    const UIDRef copiedStory = updater->CopyStory(storyRef);
    ASSERT_FALSE(copiedStory.IsNull());
    ASSERT_NE(copiedStory.uid, storyRef.uid);
    Story* copied = doc.db->Get<Story>(copiedStory.uid);
    EXPECT_EQ(copied->TextLength(), 0);
    ASSERT_EQ(copied->Frames().size(), 2u);
    for (UID f : copied->Frames()) {
        LxPageItem item(UIDRef(doc.db, f));
        EXPECT_EQ(item.GetEiType(), 3);
        EXPECT_EQ(item.GetStoredEiId(), 55);
    }
    EXPECT_EQ(Text(), L"text");
    // A null reference is answered with a null reference.
    EXPECT_TRUE(updater->CopyItem(UIDRef()).IsNull());
}

// A listener added twice has two entries and is told twice, and one removal takes away one entry.
// For `a` that gives 2 after the first notice and 2 + 1 = 3 after the second.
TEST_F(ContentUpdaterTest, ListenersAreToldOncePerEntry)
{
    struct Counter : TernBaseContentUpdater::Listener {
        int told = 0;
        void ItemCreated(const UIDRef&, int32_t) override { ++told; }
    } a, b;
    updater->AddListener(&a);
    updater->AddListener(&a);
    updater->AddListener(&b);
    updater->RemoveListener(&b);
    updater->RemoveListener(&b); // absent: nothing
    updater->NotifyItemCreated(frame, 1);
    EXPECT_EQ(a.told, 2);
    EXPECT_EQ(b.told, 0);
    updater->RemoveListener(&a);
    updater->NotifyItemCreated(frame, 1);
    EXPECT_EQ(a.told, 3);
}

} // namespace contentupdatertest
