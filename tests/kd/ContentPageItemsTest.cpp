/*
 * Builds real page items in a temporary document, lets a COvLxXMLGenerator write them, and
 * compares the resulting DOM elements with expected names, child order and attributes. The fixture
 * sets up home, session, document and generator afresh for a test; its helpers create items,
 * change their frame options and write them below a hand-made SPREADLAYER element. Two paths are
 * exercised: page items go through WritePageItem and WalkChildren, which also fill the ENTITY list
 * and the hidden items, while GRAPHIC elements come from WriteGraphic and leave preview data on
 * the item. Text frames need their story marked as written before they produce an element.
 */
#include "content/COvLxXMLGenerator.h"
#include "FakeByteBlocks.h"
#include "document/LxPageItem.h"

#include "app/Session.h"
#include "model/FrameOptions.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "output/Place.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace contentpageitemstest {

using namespace host;
using namespace xercesc;

// Gives the tests the written-story list that the story writer fills, and the streamed
// pieces.
struct ItemsGenerator : COvLxXMLGenerator {
    // WritePageItem returns null for a text frame until its story has been noted here, so a test
    // calls this before it expects a TEXTBOX.
    void MarkStoryWritten(UID story) { NoteStoryWritten(story); }
    using COvLxXMLGenerator::FlushPiece;
};

// Copies the value one UTF-16 unit at a time, which is enough for the ASCII names and numbers
// compared here. Xerces returns an empty string for an absent attribute, so a result of L"" cannot
// tell missing from empty; use hasAttribute where that matters.
std::wstring Attr(const DOMElement* e, const char16_t* name)
{
    std::wstring out;
    for (const XMLCh* s = e->getAttribute(name); *s; ++s) out.push_back(static_cast<wchar_t>(*s));
    return out;
}

// Takes in nodes of every type, so a stray text node would show up as "#text" and break the exact
// comparisons that check child order.
std::vector<std::u16string> ChildNames(const DOMElement* e)
{
    std::vector<std::u16string> names;
    for (DOMNode* n = e->getFirstChild(); n; n = n->getNextSibling()) names.emplace_back(n->getNodeName());
    return names;
}

// Looks at direct children only, in document order, unlike getElementsByTagName. Callers often use
// .at(0), which throws when the element is missing, so the test fails there instead of reading
// past the end. The pointers belong to the DOM document.
std::vector<DOMElement*> Children(const DOMElement* e, const char16_t* name)
{
    std::vector<DOMElement*> out;
    for (DOMNode* n = e->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::ELEMENT_NODE && std::u16string(n->getNodeName()) == name)
            out.push_back(static_cast<DOMElement*>(n));
    return out;
}

class ContentPageItemsTest : public ::testing::Test {
protected:
    // Xerces must be initialized before the first DOM call; repeated calls from other suites are
    // allowed.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeByteBlocks();
        // The home is created before the session and removed after it, so the session lives
        // entirely inside the temporary directory.
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument(DocumentSetup{});
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use doc and db
        // without checking them again.
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
        gen = std::make_unique<ItemsGenerator>();
        DOMDocument* dom = gen->GetDOMDocument();
        layer = dom->createElement(u"SPREADLAYER");
        dom->getDocumentElement()->appendChild(layer);
        // The new generator's document already has a root with an ENTITY child, which is looked up
        // here once and then watched for EIITEM entries.
        entity = Children(dom->getDocumentElement(), u"ENTITY").at(0);
    }
    // Tears down in reverse order of creation. The generator goes first because it worked on items
    // of the session's database; layer and entity point into its DOM and are dead from then on.
    void TearDown() override
    {
        gen.reset();
        session.reset();
        home.reset();
    }

    // Puts the item on the first spread. The rectangle reads left, top, right, bottom. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    UID Item(ClassID cls, PMRect r, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), cls, r, shape, &uid), kSuccess);
        return uid;
    }
    // Creates the frame, then the story bound to it, then the text; each step needs the UID that
    // the one before delivered. The story's UID goes out through the pointer, since the tests must
    // mark or thread it later.
    UID TextFrame(PMRect r, const std::wstring& text, UID* story)
    {
        UID frame = Item(kTextFrameBoss, r);
        EXPECT_EQ(TextCmds::NewStory(db, story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, *story), 0, text), kSuccess);
        return frame;
    }
    // The item's element and those of its descendants, as the spread writer makes them.
    DOMElement* Write(UID item)
    {
        // The result may be null, as for a text frame whose story is not written, and it is still
        // passed on to WalkChildren. The walk uses the same writer for each child, which is how
        // group members and placed content end up inside their parent's element.
        DOMElement* e = gen->WritePageItem(layer, UIDRef(db, item));
        gen->WalkChildren(e, UIDRef(db, item), &COvLxXMLGenerator::WritePageItem);
        return e;
    }
    // Reads the current options, edits them and applies the whole set, so settings from an earlier
    // call survive. The ASSERT leaves only this helper, not the test that called it.
    void SetOptions(UID item, const std::function<void(FrameOptions&)>& edit)
    {
        FrameOptions o = FrameOptionsOf::Get(db, item);
        edit(o);
        ASSERT_EQ(FrameOptionsOf::Apply(UIDList(UIDRef(db, item)), o), kSuccess);
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID;
    std::unique_ptr<ItemsGenerator> gen;
    // Stands in for the layer element of a spread; Write appends to it. Like entity, it is owned
    // by the generator's document.
    DOMElement* layer = nullptr;
    DOMElement* entity = nullptr;
};

TEST_F(ContentPageItemsTest, GroupMembersFollowTheGroupsOwnChildren)
{
    UID a = Item(kSplineItemBoss, {10, 10, 50, 50});
    // The members cover 10 to 50 and 60 to 100 horizontally, so the group starts at x 10 and is
    // 100 - 10 = 90 wide, the two values checked below.
    UID b = Item(kSplineItemBoss, {60, 10, 100, 50}, ItemShape::kOval);
    UIDList list(db);
    list.push_back(a);
    list.push_back(b);
    UID group = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(list, &group), kSuccess);

    DOMElement* box = Write(group);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->getNodeName()), u"GROUPBOX");
    // The group's own three children come first and the two members last. The group has no
    // PATHGEOMETRY, while a member has one between TEXTWRAP and TRANSFORM.
    EXPECT_EQ(ChildNames(box), (std::vector<std::u16string>{u"TEXTWRAP", u"TRANSFORM", u"GRAPHICSATTR", u"FRAMEITEMBOX",
                                                             u"FRAMEITEMBOX"}));
    EXPECT_EQ(Attr(box, u"id"), std::to_wstring(group));
    EXPECT_EQ(Attr(box, u"x"), L"10");
    EXPECT_EQ(Attr(box, u"width"), L"90");
    for (DOMElement* member : Children(box, u"FRAMEITEMBOX")) {
        EXPECT_EQ(ChildNames(member), (std::vector<std::u16string>{u"TEXTWRAP", u"PATHGEOMETRY", u"TRANSFORM",
                                                                    u"GRAPHICSATTR"}));
        EXPECT_EQ(Attr(member, u"ownerpage"), Attr(member, u"drawingpage"));
        EXPECT_NE(Attr(member, u"ownerpage"), L"0");
    }
    // One entry per frame item, none for the group; box always equals id.
    const auto entries = Children(entity, u"EIITEM");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Attr(entries[0], u"id"), std::to_wstring(a));
    for (DOMElement* entry : entries) {
        EXPECT_EQ(Attr(entry, u"box"), Attr(entry, u"id"));
        EXPECT_EQ(Attr(entry, u"ei"), L"0");
        EXPECT_EQ(Attr(entry, u"automatic"), L"0");
    }
    // Plain shapes without content are not hidden, in contrast to the text frames and the filled
    // graphic frame in later tests.
    EXPECT_TRUE(gen->GetHiddenItems().empty());
}

TEST_F(ContentPageItemsTest, FrameTypeNamesTheElement)
{
    // The items are all created alike, so only the frameType option can account for the different
    // names. Both -1 and 2 lead to FRAMEITEMBOX.
    const struct {
        int32_t type;
        const char16_t* name;
    } cases[] = {{-1, u"FRAMEITEMBOX"}, {0, u"PAGEITEMBOX"}, {1, u"GRAPHICITEMBOX"},
                 {2, u"FRAMEITEMBOX"},  {3, u"GRAPHICFRAMEITEM"}, {7, u"TEXTBOX"}};
    for (const auto& c : cases) {
        UID item = Item(kSplineItemBoss, {0, 0, 20, 20});
        SetOptions(item, [&](FrameOptions& o) { o.frameType = c.type; });
        DOMElement* e = Write(item);
        ASSERT_NE(e, nullptr) << c.type;
        EXPECT_EQ(std::u16string(e->getNodeName()), c.name) << c.type;
        // A frame item named TEXTBOX keeps the frame-item attributes.
        EXPECT_FALSE(e->hasAttribute(u"prevbox")) << c.type;
    }
    // Without a parent nothing is written and null comes back, not a detached element.
    EXPECT_EQ(gen->WritePageItem(nullptr, UIDRef(db, Item(kSplineItemBoss, {0, 0, 5, 5}))), nullptr);
}

TEST_F(ContentPageItemsTest, ThreadedTextBoxesAndVerticalAlignment)
{
    UID story = kInvalidUID;
    UID first = TextFrame({0, 0, 100, 100}, L"Some text", &story);
    UID second = Item(kTextFrameBoss, {0, 200, 100, 300});
    // Threading puts the second frame after the first in the same story, and prevbox and nextbox
    // are taken from that chain.
    ASSERT_EQ(TextCmds::ThreadFrame(UIDRef(db, story), second), kSuccess);

    // A story not written yields no TEXTBOX.
    EXPECT_EQ(Write(first), nullptr);
    EXPECT_TRUE(Children(entity, u"EIITEM").empty());

    gen->MarkStoryWritten(story);
    SetOptions(first, [](FrameOptions& o) {
        o.text.columns = 2;
        o.text.gutter = 10;
        // The second and fourth inset values are the left and right ones: 2 appears as leftinset,
        // and 2 and 4 are taken off the column width. The 14 at the end of the grid comes back as
        // the baseline step.
        o.text.inset = {1, 2, 3, 4};
        o.text.grid = {true, 5, 2, 14};
    });
    DOMElement* one = Write(first);
    DOMElement* two = Write(second);
    ASSERT_TRUE(one && two);
    // A "0" marks the end of the chain on either side.
    EXPECT_EQ(Attr(one, u"prevbox"), L"0");
    EXPECT_EQ(Attr(one, u"nextbox"), Attr(two, u"id"));
    EXPECT_EQ(Attr(two, u"prevbox"), Attr(one, u"id"));
    EXPECT_EQ(Attr(two, u"nextbox"), L"0");
    EXPECT_EQ(ChildNames(one), (std::vector<std::u16string>{u"TEXTWRAP", u"COLUMNS", u"INSET", u"BASELINE", u"VALIGNMENT",
                                                             u"PATHGEOMETRY", u"TRANSFORM", u"GRAPHICSATTR"}));
    const DOMElement* columns = Children(one, u"COLUMNS").at(0);
    EXPECT_EQ(Attr(columns, u"number"), L"2");
    EXPECT_EQ(Attr(columns, u"width"), L"42"); // (100 - 2 - 4 - 10) / 2
    EXPECT_EQ(Attr(Children(one, u"INSET").at(0), u"leftinset"), L"2");
    const DOMElement* baseline = Children(one, u"BASELINE").at(0);
    // The attribute is spelled this way in the output, and the lookup has to match it letter for
    // letter.
    EXPECT_EQ(Attr(baseline, u"increament"), L"14");
    EXPECT_EQ(Attr(baseline, u"use"), L"1");
    EXPECT_EQ(Attr(one, u"InsertLock"), L"0");
    EXPECT_TRUE(gen->GetHiddenItems().Contains(first));
    EXPECT_TRUE(gen->GetHiddenItems().Contains(second));
    const auto entries = Children(entity, u"EIITEM");
    // The refused write before MarkStoryWritten left no entry, so there is one per frame. The
    // count is taken ahead of the loop below, which writes the first frame again.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Attr(entries[1], u"box"), std::to_wstring(second));

    // Codes 0 to 3 have their own names; 4 and -1 lie outside that range and fall back to "top".
    const struct {
        int32_t code;
        const wchar_t* valign;
    } cases[] = {{0, L"top"}, {1, L"center"}, {2, L"bottom"}, {3, L"justify"}, {4, L"top"}, {-1, L"top"}};
    for (const auto& c : cases) {
        SetOptions(first, [&](FrameOptions& o) { o.text.verticalJustification = static_cast<VerticalJustification>(c.code); });
        DOMElement* e = Write(first);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Attr(Children(e, u"VALIGNMENT").at(0), u"valign"), c.valign) << c.code;
    }
}

TEST_F(ContentPageItemsTest, InlineItemsFollowTheirTextBox)
{
    UID story = kInvalidUID;
    UID frame = TextFrame({0, 0, 200, 200}, L"ab", &story);
    UID inl = kInvalidUID;
    // Index 1 lies between "a" and "b", and that position returns below as textindex.
    ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, story), 1, kSplineItemBoss, {0, 0, 20, 10}, &inl), kSuccess);
    SetOptions(inl, [](FrameOptions& o) {
        o.anchored.yOffset = -2.5;
        o.anchored.pin = 1;
    });
    gen->MarkStoryWritten(story);

    ASSERT_NE(Write(frame), nullptr);
    // The inline item becomes a sibling after the TEXTBOX in the layer, not a child of it. Its
    // INLINE element points back through owner, which holds the frame's UID and not the story's.
    EXPECT_EQ(ChildNames(layer), (std::vector<std::u16string>{u"TEXTBOX", u"FRAMEITEMBOX"}));
    const DOMElement* item = Children(layer, u"FRAMEITEMBOX").at(0);
    EXPECT_EQ(Attr(item, u"id"), std::to_wstring(inl));
    const auto inlines = Children(item, u"INLINE");
    ASSERT_EQ(inlines.size(), 1u);
    EXPECT_EQ(Attr(inlines[0], u"yoffset"), L"-2.5");
    EXPECT_EQ(Attr(inlines[0], u"pin"), L"1");
    EXPECT_EQ(Attr(inlines[0], u"owner"), std::to_wstring(frame));
    EXPECT_EQ(Attr(inlines[0], u"textindex"), L"1");
    // The text box itself is not inline.
    EXPECT_TRUE(Children(Children(layer, u"TEXTBOX").at(0), u"INLINE").empty());
}

// Records the items in the order they are reported and checks that the GRAPHIC is already attached
// to its parent at the time of the call.
struct CountingListener : COvLxXMLGenerator::Listener {
    void operator()(const UIDRef& item, DOMElement* graphic) override
    {
        items.push_back(item.uid);
        EXPECT_NE(graphic->getParentNode(), nullptr);
    }
    std::vector<UID> items;
};

TEST_F(ContentPageItemsTest, GraphicPlacementNamesAndRecord)
{
    DOMDocument* dom = gen->GetDOMDocument();
    DOMElement* story = dom->createElement(u"STORY");
    story->setAttribute(u"nodeid", u"77");
    // The P gives the story a child, so that inserting at the front and appending at the end lead
    // to different places.
    story->appendChild(dom->createElement(u"P"));
    Children(dom->getDocumentElement(), u"CONTENT").at(0)->appendChild(story);
    CountingListener listener;
    gen->AddListener(&listener);

    UID a = Item(kSplineItemBoss, {0, 0, 20, 20});
    UID b = Item(kSplineItemBoss, {30, 0, 50, 20});
    // 5 is the document id, 6 and 12 are the tag's object type and id, and the last argument puts
    // the element first (true) or last (false). The preview name joins the tag id 12 with the
    // story's nodeid 77.
    DOMElement* first = gen->WriteGraphic(UIDRef(db, a), story, 5, 6, 12, true);
    DOMElement* last = gen->WriteGraphic(UIDRef(db, b), story, 5, 6, 12, false);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(story->getFirstChild(), first);
    EXPECT_EQ(story->getLastChild(), last);
    // For an item that is not inline the attribute is left out altogether, whereas ismath is
    // written as "false".
    EXPECT_FALSE(first->hasAttribute(u"isinline"));
    EXPECT_EQ(Attr(first, u"preview"), L"prev_12_77.png");
    // The same tag and node for another item: its UID keeps the names apart.
    EXPECT_EQ(Attr(last, u"preview"), L"prev_12_77_" + std::to_wstring(b) + L".png");
    EXPECT_EQ(Attr(first, u"docid"), L"5");
    EXPECT_EQ(Attr(first, u"pagewidth"), L"595.280000");
    EXPECT_EQ(Attr(first, u"ismath"), L"false");
    EXPECT_EQ(Attr(first, u"src"), L"");
    EXPECT_EQ(listener.items, (std::vector<UID>{a, b}));
    // A fresh LxPageItem sees the values, so WriteGraphic stored them with the item and not just
    // in the XML.
    const LxPageItem record(UIDRef(db, a));
    EXPECT_TRUE(record.HasPreview());
    EXPECT_TRUE(record.IsPreviewPending());
    EXPECT_EQ(record.GetPreviewName(), L"prev_12_77.png");
    EXPECT_EQ(record.GetTagObjectType(), 6);
    EXPECT_EQ(record.GetTagObjectId(), 12);

    // Inline graphics keep a stored "inl_" name only when it is a plain file name.
    UID textStory = kInvalidUID;
    TextFrame({0, 100, 200, 200}, L"xy", &textStory);
    // A kept name starts with "inl_" and has no slash or line break. The second case lacks the
    // prefix, the third and fourth contain slashes, and the last holds a newline.
    const struct {
        const wchar_t* stored;
        bool kept;
    } cases[] = {{L"inl_kept.png", true}, {L"prev_1_2.png", false}, {L"inl_../../etc/x.png", false},
                 {L"inl_a/b.png", false}, {L"inl_a\nb.png", false}};
    for (const auto& c : cases) {
        UID inl = kInvalidUID;
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, textStory), 0, kSplineItemBoss, {0, 0, 10, 10}, &inl), kSuccess);
        LxPageItem(UIDRef(db, inl)).SetPreviewName(c.stored);
        DOMElement* g = gen->WriteGraphic(UIDRef(db, inl), story, 5, 6, 12, false);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(Attr(g, u"isinline"), L"true");
        const std::wstring name = Attr(g, u"preview");
        if (c.kept) {
            EXPECT_EQ(name, c.stored);
        } else {
            // A replacement is "inl_", 36 generated characters and ".png", 44 in total, which none
            // of the stored names has.
            EXPECT_EQ(name.size(), 4 + 36 + 4u) << name;
            EXPECT_EQ(name.rfind(L"inl_", 0), 0u) << name;
            EXPECT_EQ(name.find_first_of(L"/\\\n"), std::wstring::npos) << name;
        }
    }
    EXPECT_EQ(gen->WriteGraphic(UIDRef(db, a), nullptr, 5, 6, 12, false), nullptr);
}

// While streaming, a GRAPHIC in an earlier piece is gone from the DOM, but its preview
// name still keeps another item's apart.
TEST_F(ContentPageItemsTest, StreamedGraphicNamesStayApartAcrossPieces)
{
    ItemsGenerator streaming;
    ASSERT_TRUE(streaming.StreamContent());
    EXPECT_FALSE(streaming.StreamContent()); // once
    const UID a = Item(kSplineItemBoss, {0, 0, 20, 20});
    const UID b = Item(kSplineItemBoss, {30, 0, 50, 20});
    // Fetches the document anew on each call, because a flush ends the current piece. The name is
    // copied out before FlushPiece, since the GRAPHIC does not outlive its piece.
    auto writeInNewStory = [&](UID item) {
        DOMDocument* piece = streaming.GetDOMDocument();
        DOMElement* story = piece->createElement(u"STORY");
        story->setAttribute(u"nodeid", u"77");
        Children(piece->getDocumentElement(), u"CONTENT").at(0)->appendChild(story);
        DOMElement* graphic = streaming.WriteGraphic(UIDRef(db, item), story, 5, 6, 12, false);
        const std::wstring name = graphic ? Attr(graphic, u"preview") : L"";
        streaming.FlushPiece();
        return name;
    };
    EXPECT_EQ(writeInNewStory(a), L"prev_12_77.png");
    EXPECT_EQ(writeInNewStory(b), L"prev_12_77_" + std::to_wstring(b) + L".png");
    // Names are remembered together with their item: the third write finds its name in use, but by
    // a itself, and so gets no suffix.
    EXPECT_EQ(writeInNewStory(a), L"prev_12_77.png"); // its own name again
    // A generator writing into its caller's document never streams.
    COvLxXMLGenerator borrowed(gen->GetDOMDocument());
    EXPECT_FALSE(borrowed.StreamContent());
}

TEST_F(ContentPageItemsTest, PlacedGraphicsAreHiddenAndLinked)
{
    // The static makes the ImageMagick setup run once per process, however often the test is
    // repeated.
    static bool magick = (Magick::InitializeMagick(nullptr), true);
    (void)magick;
    const std::filesystem::path file = std::filesystem::path(home->Path().string()) / "pic.png";
    Magick::Image(Magick::Geometry(4, 3), Magick::Color("red")).write(file.string());
    UID frame = Item(kSplineItemBoss, {0, 0, 40, 30}, ItemShape::kGraphicFrame);
    UID content = kInvalidUID;
    ASSERT_EQ(Place::PlaceFileInFrame(db, file, frame, &content), kSuccess);

    DOMElement* e = Write(frame);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::u16string(e->getNodeName()), u"GRAPHICFRAMEITEM");
    EXPECT_EQ(ChildNames(e).back(), u"GRAPHICITEMBOX"); // the placed content inside it
    EXPECT_TRUE(gen->GetHiddenItems().Contains(frame));
    EXPECT_EQ(Attr(Children(e, u"TEXTWRAP").at(0), u"ignore"), L"0");

    // This parent is never attached to the document. That is why it can be released by hand at the
    // end: Xerces throws on releasing a node that still has a parent. The GRAPHIC goes with it, so
    // g must not be used afterwards.
    DOMElement* parent = gen->GetDOMDocument()->createElement(u"STORY");
    DOMElement* g = gen->WriteGraphic(UIDRef(db, frame), parent, 1, 0, 0, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Attr(g, u"src"), L"file://" + file.wstring());
    parent->release();
}

TEST_F(ContentPageItemsTest, MathIsImportedOnlyWhenItParsesSafely)
{
    // The second case is unclosed and the third is no XML. The last two are well formed but carry
    // a DOCTYPE, one with nested entities (b expands to 5 times 10 characters) and one with an
    // external file, and they are not imported either.
    const struct {
        const char* math;
        bool imported;
    } cases[] = {
        {"<math><mi>x</mi></math>", true},
        {"<math><mi>x</mi>", false},
        {"not xml at all", false},
        {"<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><math>&b;</math>", false},
        {"<!DOCTYPE math SYSTEM \"file:///etc/passwd\"><math/>", false},
    };
    DOMDocument* dom = gen->GetDOMDocument();
    for (const auto& c : cases) {
        DOMElement* parent = dom->createElement(u"STORY");
        UID item = Item(kSplineItemBoss, {0, 0, 20, 20});
        LxPageItem(UIDRef(db, item)).SetIsMath(true);
        LxPageItem(UIDRef(db, item)).SetMathData(c.math);
        DOMElement* g = gen->WriteGraphic(UIDRef(db, item), parent, 1, 0, 0, false);
        ASSERT_NE(g, nullptr) << c.math;
        // Refused math does not stop the export: the GRAPHIC is still written and still says
        // ismath, and only the math element after it is absent.
        EXPECT_EQ(Attr(g, u"ismath"), L"true") << c.math;
        if (c.imported)
            EXPECT_EQ(ChildNames(parent), (std::vector<std::u16string>{u"GRAPHIC", u"math"})) << c.math;
        else
            EXPECT_EQ(ChildNames(parent), (std::vector<std::u16string>{u"GRAPHIC"})) << c.math;
    }
}

} // namespace contentpageitemstest
