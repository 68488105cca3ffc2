// The story markup writers of the content XML exporter: the character table for the story
// writer and the text-range writer, line ends, labels, attribute instructions on change
// only, and which stories are written in which order.
#include "content/COvLxXMLGenerator.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/OvKdDocData.h"
#include "StoryMarkupWalk.h"

#include "app/Session.h"
#include "model/Footnotes.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <functional>
#include <set>

using namespace host;
using namespace xercesc;

namespace storymarkuptest {

// The writer's own instructions; attribute instructions are left out of the markup lists.
const std::set<std::wstring>& WriterTargets()
{
    // Built once, on the first call. MarkupOf silently drops an instruction whose target is not in
    // this set, so a new keyword of the generator has to be added here before a test can see it or
    // notice a stray one.
    static const std::set<std::wstring> targets = {
        L"TEXTINBOX", L"TEXTINFRAME", L"TEXTCHARNULL", L"BREAKRUNINSTYLE", L"INDENTTOHERE", L"RIGHTALIGNEDTAB",
        L"BREAKCOLUMN", L"BREAKPAGE", L"BREAKFRAME", L"BREAKEVENPAGE", L"PAGENUMBER", L"SECTIONNAME",
        L"NONROMANSPECIALGLYPH", L"UNKNOWNCHAR", L"DISCHYPHEN", L"FLURSPACE", L"ENSPACE", L"EMSPACE", L"THIRDSPACE",
        L"QUARTERSPACE", L"SIXTHSPACE", L"FIGURESPACE", L"PUNCTUATIONSPACE", L"THINSPACE", L"HAIRSPACE",
        L"BREAKSPACE", L"FOOTNOTEMARKER", L"FOOTNOTE", L"OBJECTREPLACEMENTCHAR", L"TernINSPOINT", L"LABELFINISH",
        L"HYPHEN", L"NEWLINE", L"HYPERLINK", L"ANCHOR", L"TABLE", L"TABLEROW", L"TABLECELL", L"TATTR"};
    return targets;
}

// The children of `parent`: text as itself, a writer instruction as "?TARGET" or
// "?TARGET=data", an element as "<NAME>"; with `all`, attribute instructions too.
std::vector<std::wstring> MarkupOf(const DOMElement* parent, bool all = false)
{
    // Only direct children are read; an element counts as its name and its content is not entered.
    // Neighbouring text nodes stay separate entries, and the tests rely on that: "one\r" followed
    // by "two" shows that the writer put out its pending text at the paragraph end instead of
    // building one node.
    std::vector<std::wstring> out;
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        switch (n->getNodeType()) {
        case DOMNode::TEXT_NODE: out.push_back(kdmarkup::WideOf(n->getNodeValue())); break;
        case DOMNode::ELEMENT_NODE: out.push_back(L"<" + kdmarkup::WideOf(n->getNodeName()) + L">"); break;
        case DOMNode::PROCESSING_INSTRUCTION_NODE: {
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            const std::wstring target = kdmarkup::WideOf(pi->getTarget());
            const std::wstring data = kdmarkup::WideOf(pi->getData());
            // The target alone decides whether an instruction is kept. One without data becomes
            // "?EMSPACE", with no equals sign, so an expected string without "=" also claims that
            // the data is empty.
            if (all || WriterTargets().count(target))
                out.push_back(L"?" + target + (data.empty() ? L"" : L"=" + data));
            break;
        }
        default: break;
        }
    }
    return out;
}

// Each test starts with its own session, a one-page document, a text frame 300 wide and 400 high
// and an empty story in that frame. The helpers turn what a generator writes for the story into
// string lists, so a test only edits the text, runs a writer and compares.
class StoryMarkupWriterTest : public ::testing::Test {
public:
    // Xerces has to be initialised before the first DOM document is made, so this runs once ahead
    // of all tests of the suite.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeTagUtils();
        DocumentSetup setup;
        setup.pages = 1;
        doc = session.NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        // The id given to the record is the 12 in the expected footnote markers ("fn-12-") and
        // inline markers ("12_"). Changing it means changing those strings too. The record is
        // saved before Release gives back what Acquire handed out.
        OvKdDocData* record = OvKdDocData::Acquire(doc);
        ASSERT_NE(record, nullptr);
        record->SetDocumentId(12);
        record->Save();
        record->Release();
        // The frame is made first because the story is created on it; both parents come from the
        // first spread of the document.
        frame = NewFrame(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]));
        story = NewStory(frame);
    }
    UID NewFrame(const UIDRef& parent, PMRect bounds = {10, 10, 310, 410})
    {
        // A function that returns a value cannot use ASSERT, so a failed command is reported by
        // EXPECT and the caller gets kInvalidUID.
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(parent, kTextFrameBoss, bounds, ItemShape::kRectangle, &uid), kSuccess);
        return uid;
    }
    UIDRef NewStory(UID onFrame)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(doc.db, &uid, onFrame), kSuccess);
        return UIDRef(doc.db, uid);
    }
    kdtest::FakeTagUtils* Tags() { return kdtest::SessionTagUtils(session); }
    void Tag(int32_t start, int32_t length, int32_t node, int32_t objectId)
    {
        // The arguments come back in the label instruction, in another order: Tag(5, 4, 9, 78) is
        // expected as "78:0:9:6:Body", that is object id, 0, node, 6 and name.
        PlugInAttr attr = Tags()->CreateDataTagAttr(L"Body", node, 6, objectId);
        ASSERT_EQ(TextCmds::ApplyAttributes(story, start, length, {{tern::kOvLxDataTagTextAttrBoss, attr}}), kSuccess);
    }
    // Looked up again at each call, so no test holds a Story pointer across a command that changes
    // the text.
    Story* S() { return doc.db->Get<Story>(story.uid); }
    // The story writer's STORY element for the story.
    std::vector<std::wstring> StoryMarkup(COvLxXMLGenerator& generator, bool all = false)
    {
        // The element belongs to the generator's DOM document. The generator must therefore
        // outlive it, while the returned strings are copies and may be used after the generator is
        // gone.
        DOMElement* element = generator.WriteStory(story, static_cast<int32_t>(story.uid));
        EXPECT_NE(element, nullptr);
        return element ? MarkupOf(element, all) : std::vector<std::wstring>{};
    }
    // The text-range writer over the story's whole text.
    std::vector<std::wstring> RangeMarkup(COvLxXMLGenerator& generator, int32_t start = 0, int32_t end = -1)
    {
        // The element is created from the generator's document but not attached to it, so a call
        // leaves the exported tree as it was and each call collects its markup in an empty
        // element.
        DOMElement* element = generator.GetDOMDocument()->createElement(u"R");
        // A negative end stands for the end of the text. The end is exclusive: for "aaaa bbbb",
        // start 2 and end 7 cover indexes 2 to 6, which are "aa bb".
        generator.WriteTextRange(story, start, end < 0 ? S()->TextLength() : end, element, 6, 44);
        return MarkupOf(element);
    }
    std::wstring Box() const { return L"?TEXTINBOX=" + std::to_wstring(frame); }
    std::wstring InFrame() const { return L"?TEXTINFRAME=" + std::to_wstring(frame); }

    terntest::TempHome home;
    Session session;
    UIDRef doc, story;
    UID frame = kInvalidUID;
};

using Strings = std::vector<std::wstring>;

// One text, a setup step, and what each writer makes of it (after the start-frame PIs).
TEST_F(StoryMarkupWriterTest, CharacterTableOfBothWriters)
{
    // The setup step runs after the text has been inserted, so its positions refer to the text of
    // its own case; a null function means that there is nothing to set up.
    struct Case {
        const char* what;
        std::wstring text;
        std::function<void(StoryMarkupWriterTest&)> setup;
        Strings story, range; // range: after TEXTINBOX/TEXTINFRAME
    };
    const std::vector<Case> cases = {
        {"em space between letters", L"a\u2003b", nullptr, {L"a", L"?EMSPACE", L"b"}, {L"a", L"?EMSPACE", L"b"}},
        {"column break character", L"a\uE00Bb", nullptr, {L"a", L"?BREAKCOLUMN", L"b"}, {L"a", L"?BREAKCOLUMN", L"b"}},
        {"frame breaks share a keyword", L"\uE00D\uE00E", nullptr, {L"?BREAKFRAME", L"?BREAKFRAME"},
         {L"?BREAKFRAME", L"?BREAKFRAME"}},
        {"page, even page and the other specials", L"\uE00C\uE00F\u0018\u0019\u00AD\u200B\u0007\u0008", nullptr,
         {L"?BREAKPAGE", L"?BREAKEVENPAGE", L"?PAGENUMBER", L"?SECTIONNAME", L"?DISCHYPHEN", L"?BREAKSPACE",
          L"?INDENTTOHERE", L"?RIGHTALIGNEDTAB"},
         {L"?BREAKPAGE", L"?BREAKEVENPAGE", L"?PAGENUMBER", L"?SECTIONNAME", L"?DISCHYPHEN", L"?BREAKSPACE",
          L"?INDENTTOHERE", L"?RIGHTALIGNEDTAB"}},
        {"control characters are unknown, tab and line feed text", L"a\u0001\tb\nc", nullptr,
         {L"a", L"?UNKNOWNCHAR", L"\tb\nc"}, {L"a", L"?UNKNOWNCHAR", L"\tb\n", L"?NEWLINE", L"c"}},
        {"a character outside the BMP is text (its surrogate pair)", L"x\U0001F600y", nullptr, {L"x\xD83D\xDE00y"},
         {L"x\xD83D\xDE00y"}},
        {"paragraph end of break kind 0 stays text", L"one\rtwo", nullptr, {L"one\r", L"two"},
         {L"one\r", L"?NEWLINE", L"two"}},
        {"paragraph end of break kind 1 is a column break", L"one\rtwo",
         [](StoryMarkupWriterTest& t) {
             // The range 0 to 4 covers "one" and its paragraph end. With break kind 1 the return
             // character is no longer part of the text: BREAKCOLUMN takes its place. A failed
             // ASSERT leaves only this lambda, so the comparisons of the case still run.
             ASSERT_EQ(TextCmds::ApplyAttributes(t.story, 0, 4, {{kTextAttrStartParagraphBoss, int32_t(1)}}, true),
                       kSuccess);
         },
         {L"one", L"?BREAKCOLUMN", L"two"}, {L"one", L"?BREAKCOLUMN", L"two"}},
        {"U+FEFF without insertion point", L"a\uFEFFb", nullptr, {L"a", L"b"}, {L"a", L"?UNKNOWNCHAR", L"b"}},
        {"insertion point of value 7", L"ab",
         [](StoryMarkupWriterTest& t) {
             // Position 1 lies between the two letters. The story writer puts out the insertion
             // point alone; the range writer puts UNKNOWNCHAR in front of it.
             int32_t at = 1;
             ASSERT_EQ(t.Tags()->InsertInsPoint(t.story, at, 7), kSuccess);
         },
         {L"a", L"?TernINSPOINT=1:7", L"b"}, {L"a", L"?UNKNOWNCHAR", L"?TernINSPOINT=1:7", L"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one story, so the text of the previous case is removed first. On the
        // first pass the story is empty, and deleting a range of length 0 has to succeed as well.
        ASSERT_EQ(TextCmds::DeleteText(story, 0, S()->TextLength()), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(story, 0, c.text), kSuccess);
        if (c.setup)
            c.setup(*this);
        // A new generator for each case keeps anything remembered from the previous text out of
        // the result. Within a case both writers share it, and the range writer is still expected
        // to begin with its own TEXTINBOX and TEXTINFRAME.
        COvLxXMLGenerator generator;
        Strings expected{Box(), InFrame()};
        expected.insert(expected.end(), c.story.begin(), c.story.end());
        EXPECT_EQ(StoryMarkup(generator), expected);
        expected = {Box(), InFrame()};
        expected.insert(expected.end(), c.range.begin(), c.range.end());
        EXPECT_EQ(RangeMarkup(generator), expected);
    }
}

TEST_F(StoryMarkupWriterTest, FootnoteReferenceAndFootnoteNumber)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab"), kSuccess);
    UID note = kInvalidUID;
    // The reference goes in at position 1, between a and b, with number text "1" and note text
    // "x". The UID returned in note is part of the marker, for example "fn-12-300:1" for a note
    // with UID 300.
    ASSERT_EQ(Footnotes::InsertFootnote(story, 1, L"1", L"x", &note), kSuccess);
    COvLxXMLGenerator generator;
    const std::wstring marker = L"fn-12-" + std::to_wstring(note) + L":1";
    EXPECT_EQ(StoryMarkup(generator), (Strings{Box(), InFrame(), L"a", L"?FOOTNOTEMARKER=" + marker, L"b"}));
    EXPECT_EQ(RangeMarkup(generator), (Strings{Box(), InFrame(), L"a", L"?FOOTNOTEMARKER=" + marker, L"b"}));
    // The footnote's own text starts with its number.
    int32_t start = 0, length = 0;
    // The note's text lies in the same story as a thread of its own, so its start and length are
    // positions in the whole story text.
    ASSERT_TRUE(S()->ThreadRange(note, &start, &length));
    DOMElement* element = generator.GetDOMDocument()->createElement(u"F");
    // WriteStoryText takes a start and a length, unlike WriteTextRange, which takes a start and an
    // end. It writes straight into the given element and adds no start-frame instructions, so
    // FOOTNOTE is the first entry.
    generator.WriteStoryText(element, story, start, length);
    EXPECT_EQ(MarkupOf(element), (Strings{L"?FOOTNOTE=" + marker, L"x"}));

    // U+0004 that is no footnote: nothing in the story writer, unknown in the range writer.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"\u0004"), kSuccess);
    // Index 2 is the first entry after the two frame instructions. Finding "a" there shows that
    // the inserted U+0004 left neither text nor an instruction behind.
    EXPECT_EQ(StoryMarkup(generator)[2], L"a");
    // The range 0 to 2 holds U+0004 and the letter a, and ends before the footnote reference that
    // now stands at position 2.
    EXPECT_EQ(RangeMarkup(generator, 0, 2), (Strings{Box(), InFrame(), L"?UNKNOWNCHAR", L"a"}));
}

TEST_F(StoryMarkupWriterTest, InlineObjectReplacementAndInlineRef)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab"), kSuccess);
    UID inlineFrame = kInvalidUID;
    // The inline frame takes up one character at position 1, so the text splits into "a", the
    // replacement instruction and "b". Its data joins the document id and the UID of the frame
    // with an underscore.
    ASSERT_EQ(TextCmds::InsertInline(story, 1, kTextFrameBoss, {0, 0, 20, 20}, &inlineFrame), kSuccess);
    COvLxXMLGenerator generator;
    const std::wstring replacement = L"?OBJECTREPLACEMENTCHAR=12_" + std::to_wstring(inlineFrame);
    EXPECT_EQ(StoryMarkup(generator), (Strings{Box(), InFrame(), L"a", replacement, L"b"}));
    // inlineref names the same inline, from the item itself; nothing for an item in no text.
    DOMElement* element = generator.GetDOMDocument()->createElement(u"G");
    generator.WriteInlineRef(element, UIDRef(doc.db, inlineFrame));
    // The attribute holds the bare "12_" value, so the keyword is put in front to compare it with
    // the instruction. This keeps both ways of naming an inline in step.
    EXPECT_EQ(L"?OBJECTREPLACEMENTCHAR=" + kdmarkup::WideOf(element->getAttribute(u"inlineref")), replacement);
    DOMElement* other = generator.GetDOMDocument()->createElement(u"G");
    // The fixture's frame sits on the spread and not in a text. The attribute must then be absent,
    // not merely empty.
    generator.WriteInlineRef(other, UIDRef(doc.db, frame));
    EXPECT_FALSE(other->hasAttribute(u"inlineref"));
}

TEST_F(StoryMarkupWriterTest, LabelFinishOnlyWhenTheLastCharacterIsTagged)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"head body"), kSuccess);
    // Only "head" is tagged, so the last character of the story has no tag and no LABELFINISH is
    // expected.
    Tag(0, 4, 3, 77);
    {
        COvLxXMLGenerator generator;
        const Strings markup = StoryMarkup(generator);
        EXPECT_EQ(markup, (Strings{Box(), InFrame(), L"head", L" body"})); // the tag ends a run
    }
    // "body" fills positions 5 to 8, so this tag reaches the last character of the story and a
    // closing instruction becomes due after the text.
    Tag(5, 4, 9, 78);
    COvLxXMLGenerator generator;
    const Strings markup = StoryMarkup(generator);
    EXPECT_EQ(markup.back(), L"?LABELFINISH=78:0:9:6:Body");
    // Exactly one closing instruction is expected although two ranges are tagged: the tag on
    // "head" ends inside the text and adds none.
    EXPECT_EQ(std::count_if(markup.begin(), markup.end(), [](const std::wstring& m) { return m.rfind(L"?LABEL", 0) == 0; }),
              1);
}

TEST_F(StoryMarkupWriterTest, StoryElementAndUnchangedParagraphAttributesNotRepeated)
{
    // Empty story: id, uuid and the start frame only.
    {
        // The block limits this generator to the empty story, so the part below starts with one
        // that has written nothing yet.
        COvLxXMLGenerator generator;
        DOMElement* element = generator.WriteStory(story, static_cast<int32_t>(story.uid));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(kdmarkup::WideOf(element->getAttribute(u"id")), std::to_wstring(story.uid));
        EXPECT_TRUE(element->hasAttribute(u"uuid"));
        // With `all` set, this also shows that a story without text gets no attribute
        // instructions.
        EXPECT_EQ(MarkupOf(element, true), (Strings{Box(), InFrame()}));
        EXPECT_EQ(generator.GetWrittenStories().size(), 1u);
        // WriteStory hangs the new element under the first child of the document element; the
        // caller does not have to attach it.
        EXPECT_EQ(element->getParentNode(), generator.GetDOMDocument()->getDocumentElement()->getFirstChild());
    }
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"one\rtwo"), kSuccess);
    COvLxXMLGenerator generator;
    // Attribute instructions are included here. Without them the filter would hide a repeated
    // style name and the checks below would prove nothing.
    const Strings all = StoryMarkup(generator, true);
    // Paragraph style name once, before the first text; the second paragraph follows the first's end.
    EXPECT_EQ(std::count(all.begin(), all.end(), L"?PSTYLENAME=[No Paragraph Style]"), 1);
    const auto first = std::find(all.begin(), all.end(), L"one\r");
    ASSERT_NE(first, all.end());
    ASSERT_NE(first + 1, all.end());
    // Nothing may stand between the two paragraphs, since any attribute instruction would show up
    // in this full list. The ASSERT before it keeps the iterator from being read at the end.
    EXPECT_EQ(*(first + 1), L"two");
    // If the style name were absent, find would return the end of the list, which is not before
    // the text, so this line fails in that case too.
    EXPECT_LT(std::find(all.begin(), all.end(), L"?PSTYLENAME=[No Paragraph Style]"), first);
}

// TEXTINBOX names the frame that holds the story's first line; with none (an empty story,
// overset text), the story's first frame.
TEST_F(StoryMarkupWriterTest, StartFrameIsTheFrameOfTheFirstLine)
{
    Database* db = doc.db;
    // Each call writes with a new generator, so the answer reflects the frame sizes at that
    // moment. The first entry of the markup is the TEXTINBOX instruction.
    auto startFrame = [&]() {
        COvLxXMLGenerator generator;
        const Strings markup = StoryMarkup(generator);
        return markup.empty() ? std::wstring() : markup.front();
    };
    auto box = [](UID uid) { return L"?TEXTINBOX=" + std::to_wstring(uid); };
    auto resize = [&](UID uid, PMRect bounds) {
        return LayoutCmds::ResizeItems(UIDList(UIDRef(db, uid)), bounds) == kSuccess;
    };
    EXPECT_EQ(startFrame(), box(frame)) << "empty story";
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"first line\rsecond"), kSuccess);
    // From 10 to 12 the frame is only 2 high, too low for a line. The overset check that follows
    // confirms this precondition before the fallback to the first frame is tested.
    ASSERT_TRUE(resize(frame, {10, 10, 310, 12}));
    ASSERT_TRUE(Composer::IsOverset(db, story.uid));
    EXPECT_EQ(startFrame(), box(frame)) << "one frame, all overset";
    // The second frame is 10 high and also takes no line, so threading it in leaves all text
    // overset and the answer stays with the first frame.
    const UID second = NewFrame(UIDRef(db, GetDocument(db)->Spreads()[0]), {10, 420, 310, 430});
    ASSERT_EQ(TextCmds::ThreadFrame(story, second), kSuccess);
    ASSERT_EQ(S()->Frames(), (std::vector<UID>{frame, second}));
    EXPECT_EQ(startFrame(), box(frame)) << "threaded, all overset";
    // At 180 high the second frame can hold lines while the first still cannot. The first line now
    // lies in the second frame, so the answer changes although the order of the frames does not.
    ASSERT_TRUE(resize(second, {10, 420, 310, 600}));
    EXPECT_EQ(startFrame(), box(second)) << "threaded, the first frame too small for a line";
    ASSERT_TRUE(resize(frame, {10, 10, 310, 400}));
    EXPECT_EQ(startFrame(), box(frame)) << "threaded, text from the first frame";
}

TEST_F(StoryMarkupWriterTest, TextRangeLineEndsAndHyphens)
{
    // One paragraph over four lines of a narrow frame; the third ends at a soft hyphen.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(doc.db, frame)), {0, 0, 40, 400}), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"aaaa bbbb cc\u00ADdddd"), kSuccess);
    // The line count depends on the font and on the frame width of 40. It is checked first because
    // the expected NEWLINE positions make sense only for the lines "aaaa ", "bbbb ", "cc" with its
    // soft hyphen, and "dddd"; it also guards the index 2 below.
    const Composition& c = Composer::Compose(doc.db, story.uid);
    ASSERT_EQ(c.lines.size(), 4u) << "the frame must wrap the paragraph into four lines";
    ASSERT_TRUE(c.lines[2].hyphenated);
    COvLxXMLGenerator generator;
    // NEWLINE after each line with pending text but the range's last; the soft hyphen's PI
    // leaves nothing pending, so that line gets no line-end PIs.
    EXPECT_EQ(RangeMarkup(generator), (Strings{Box(), InFrame(), L"aaaa ", L"?NEWLINE", L"bbbb ", L"?NEWLINE", L"cc",
                                               L"?DISCHYPHEN", L"dddd"}));
    // A range ending inside the second line: no NEWLINE after it.
    EXPECT_EQ(RangeMarkup(generator, 2, 7), (Strings{Box(), InFrame(), L"aa ", L"?NEWLINE", L"bb"}));
    // The line end itself: the text, then HYPHEN, then NEWLINE.
    DOMElement* element = generator.GetDOMDocument()->createElement(u"L");
    // The pending text is passed as a variable because the call writes it out and then empties it,
    // which the next check confirms.
    std::wstring pending = L"hy";
    generator.WriteTextLineEnd(pending, true, true, element);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(MarkupOf(element), (Strings{L"hy", L"?HYPHEN", L"?NEWLINE"}));
}

TEST_F(StoryMarkupWriterTest, StoriesLastToFirstNoneOnMasterOrHiddenLayer)
{
    Database* db = doc.db;
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"first"), kSuccess);
    const UIDRef second = NewStory(NewFrame(UIDRef(db, GetDocument(db)->Spreads()[0]), {10, 420, 310, 500}));
    UID master = kInvalidUID;
    // The fourth argument makes this a master spread. The story placed on it has a frame like the
    // others, so only the place of that frame can keep it out of the export.
    ASSERT_EQ(LayoutCmds::NewSpread(db, 0, 1, true, &master), kSuccess);
    const UIDRef onMaster = NewStory(NewFrame(UIDRef(db, master)));
    UID layer = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewLayer(db, L"Hidden", &layer), kSuccess);
    ASSERT_EQ(LayoutCmds::SetLayerAttributes(UIDRef(db, layer), L"Hidden", false, false, true), kSuccess);
    // A document layer has a counterpart on each spread that uses it. The frame is created under
    // that spread layer, which is how it comes to lie on the hidden layer.
    const UID spreadLayer = db->Get<Spread>(GetDocument(db)->Spreads()[0])->LayerFor(layer);
    ASSERT_NE(spreadLayer, kInvalidUID);
    const UIDRef onHidden = NewStory(NewFrame(UIDRef(db, spreadLayer)));
    // A story without a frame lies on no master and no hidden layer, and is expected in the
    // export.
    UID frameless = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &frameless), kSuccess);

    COvLxXMLGenerator generator;
    // An arbitrary entry put in beforehand, so that the last check can show that WriteStories
    // leaves the list empty.
    generator.AddHiddenItem(4711);
    generator.WriteStories();
    std::vector<std::wstring> ids;
    // The STORY elements are the children of the document element's first child, and their order
    // in the tree is the order of writing.
    for (DOMNode* n = generator.GetDOMDocument()->getDocumentElement()->getFirstChild()->getFirstChild(); n;
         n = n->getNextSibling())
        ids.push_back(kdmarkup::WideOf(static_cast<DOMElement*>(n)->getAttribute(u"id")));
    std::vector<std::wstring> expected;
    const std::vector<UID> all = TextModel::Stories(db);
    // The expected list is the host's story list read backwards, without the two excluded stories.
    // The checks after it name the second and the frameless story directly, so they hold even if
    // this list were built wrongly.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it != onMaster.uid && *it != onHidden.uid)
            expected.push_back(std::to_wstring(*it));
    EXPECT_EQ(ids, expected);
    EXPECT_NE(std::find(ids.begin(), ids.end(), std::to_wstring(second.uid)), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), std::to_wstring(frameless)), ids.end());
    EXPECT_EQ(generator.GetWrittenStories().size(), expected.size());
    EXPECT_TRUE(generator.GetHiddenItems().empty());
}

} // namespace storymarkuptest
