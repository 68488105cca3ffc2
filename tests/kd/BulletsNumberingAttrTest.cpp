/*
 * Checks how the "PBN" paragraph attribute turns bullet and numbering settings into one
 * colon-separated text and back. Written sends stories through the attribute's Write, Applied
 * sends a text through SetValue and ApplyAll and returns the resulting attribute set, and the last
 * test joins both directions over a whole story. The fixture creates a font family and a character
 * style that the values refer to by UID and by name. The two list style names set through Prefs
 * are shared state: they decide the list style marker and stay in force until the next Prefs call
 * in the same test.
 */
#include "OvNumberFormat.h"
#include "attributes/OvPBNAttr.h"
#include "attributes/OvParaStyle.h"
#include "attributes/OvTextStyle.h"
#include "StoryMarkupWalk.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "model/Compose.h"
#include "model/ComposeScanner.h"
#include "model/Numbering.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"

#include "FakeTernCore.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <typeinfo>

using namespace host;
XERCES_CPP_NAMESPACE_USE

namespace pbntest {

// Spells UIDs with the same helper as the attribute framework, without any locale grouping.
std::wstring N(int64_t v) { return FormatInteger(v); }

// Provides a session with fake login data, one document with the font family and character style
// used by the tests, and the two helpers that write and apply PBN values.
class PBNTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
    void SetUp() override
    {
        // The fakes are registered before the Session is created, since Prefs later fetches its
        // login data fake through that session.
        terntest::RegisterFakeTernCore();
        session = std::make_unique<Session>();
        TernLoginData::Instance().Open();
        // Default names for all tests. They differ in case from some of the styles made below,
        // which exercises the case-insensitive comparison.
        Prefs(L"numbered", L"Bulleted");
        static const XMLCh ls[] = {u'L', u'S', 0};
        static const XMLCh storyName[] = {u's', u't', u'o', u'r', u'y', 0};
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, storyName, nullptr);
        db = session->NewDocument(DocumentSetup{}).db;
        ASSERT_NE(db, nullptr);
        ws = TextModel::GetWorkspace(db);
        ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &dejavu), kSuccess);
        ASSERT_EQ(TextCmds::NewStyle(db, false, L"Dot", {}, 0, 0, &dot), kSuccess);
    }
    void TearDown() override
    {
        // Runs backwards through SetUp: the DOM document goes first, the login data is closed
        // while the session still exists, and the session goes last. The db and ws pointers are
        // not usable afterwards.
        document->release();
        TernLoginData::Instance().Close();
        session.reset();
    }
    void Prefs(const std::wstring& numbered, const std::wstring& bulleted)
    {
        auto* login = terntest::WorkspaceFake<terntest::FakeLoginData, ITernLoginData>(*session);
        login->SetPref25(numbered); // numbered-list style
        login->SetPref24(bulleted); // bulleted-list style
    }
    UIDRef NewStory(const std::wstring& text)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &uid), kSuccess);
        UIDRef story(db, uid);
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        }
        return story;
    }
    // The "PBN" values written at the start of every paragraph of `story`.
    std::vector<std::wstring> Written(const UIDRef& story)
    {
        // A new paragraph level per call, so nothing written by an earlier call counts as
        // unchanged.
        OvParaStyle para(ws);
        auto source = std::make_shared<OvTextSource>(story);
        para.SetAttributeSource(source);
        // Owned by para and valid only as long as it lives.
        OvAttributes* pbn = para.FindAttribute(L"PBN");
        std::vector<std::wstring> out;
        const Story* s = source->GetStory();
        // The end of a paragraph includes its return and is the start of the next one: for
        // "x\ry\r" the starts are 0 and 2, and the loop stops at 4.
        for (int32_t start = 0; start < s->TextLength();) {
            int32_t end = 0;
            s->ParagraphRange(start, nullptr, &end);
            // Without the reset a paragraph with the same value as the one before it would write
            // nothing and be reported as "(nothing)".
            pbn->Reset();
            DOMElement* parent = document->createElement(u"p");
            pbn->Write(start, document, parent);
            // The parent is new for each paragraph, so its first child is this paragraph's
            // instruction, or null when none was written. "(nothing)" is thus distinct from the
            // value "none".
            auto* pi = static_cast<DOMProcessingInstruction*>(parent->getFirstChild());
            out.push_back(pi ? kdmarkup::WideOf(pi->getData()) : L"(nothing)");
            start = end;
        }
        return out;
    }
    // What applying `value` adds.
    AttributeSet Applied(const std::wstring& value)
    {
        // No text source is set: UIDs and names in the value are resolved through the workspace
        // alone.
        OvParaStyle para(ws);
        EXPECT_TRUE(para.SetValue(L"PBN", value));
        auto list = std::make_shared<AttributeBossList>();
        para.ApplyAll(list);
        return list->Attributes();
    }

    terntest::TempHome home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    DOMDocument* document = nullptr;
    // UIDs of the font family and the character style from SetUp; valid in the document behind db
    // only.
    UID dejavu = kInvalidUID, dot = kInvalidUID;
};

// A bullet of a kind and code, with no font.
BulletChar B(int32_t type, uint32_t code) { return BulletChar{type, code, kInvalidUID, {}}; }

} // namespace pbntest

using namespace pbntest;

// ---- Write

TEST_F(PBNTest, WritesBulletsAndNumberingInTheWriterLayout)
{
    const FontFace* face = FontManager::Get().FindFace(L"DejaVu Sans", L"Book");
    ASSERT_NE(face, nullptr);
    // The glyph number depends on the installed font, so it is looked up instead of being written
    // into the expected values.
    const uint32_t bulletGlyph = FontManager::Get().GlyphOfChar(face, 0x2022);
    UID numberedStyle = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Numbered list 2", {}, 0, 0, &numberedStyle), kSuccess);
    const std::wstring fontUid = N(dejavu), dotUid = N(dot);
    struct Case {
        AttributeSet attrs;
        std::wstring written;
    };
    // Bullet fields after B: alignment, kind, code, character style UID and name, font style, font
    // UID and name, text after. Kinds 0, 1, 2 become U, F, G. Numbering fields after N: level,
    // format, format code, expression, alignment, character style UID and name, continue, start,
    // restart, marker, number text. The format is the class ID in decimal: 0x1A477 gives 107639. A
    // start of 4 in the RL format with "(^#)" gives "(iv)".
    const std::vector<Case> cases = {
        {{}, L"none"},
        {{{kTextAttrListTypeBoss, 1}}, L"B:L:U:8226:-1:::-1::^t"},
        {{{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharBoss, B(1, 8226)},
          {kTextAttrBulletFontBoss, UIDValue{dejavu}},
          {kTextAttrBulletFontStyleBoss, std::wstring(L"Book")},
          {kTextAttrBulletAlignmentBoss, 2}},
         L"B:R:F:8226:-1::Book:" + fontUid + L":DejaVu Sans:^t"},
        // A glyph is written as the character it shows; without a face it shows none.
        {{{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharBoss, B(2, bulletGlyph)},
          {kTextAttrBulletFontBoss, UIDValue{dejavu}},
          {kTextAttrBulletFontStyleBoss, std::wstring(L"Book")}},
         L"B:L:G:8226:-1::Book:" + fontUid + L":DejaVu Sans:^t"},
        {{{kTextAttrListTypeBoss, 1}, {kTextAttrBulletCharBoss, B(2, bulletGlyph)}}, L"B:L:G::-1:::-1::^t"},
        // Codes outside 0..2 leave their fields empty.
        {{{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharBoss, B(5, 65)},
          {kTextAttrBulletAlignmentBoss, 7},
          {kTextAttrBulletCharStyleBoss, UIDValue{dot}},
          {kTextAttrBulletTextAfterBoss, std::wstring(L" ")}},
         L"B::::" + dotUid + L":Dot::-1:: "},
        // A character style UID that names no style stops the fields.
        {{{kTextAttrListTypeBoss, 1}, {kTextAttrBulletCharStyleBoss, UIDValue{dejavu}}}, L"B:"},
        {{{kTextAttrListTypeBoss, 2}}, L"N:1:107639:A:^#.^t:L:-1::ON:1:OFF::1.\t:"},
        {{{kTextAttrListTypeBoss, 2},
          {kTextAttrListLevelBoss, 2},
          {kTextAttrNumberingFormatBoss, ClassID(0x1A479)},
          {kTextAttrNumberExpressionBoss, std::wstring(L"(^#)")},
          {kTextAttrNumberAlignmentBoss, 1},
          {kTextAttrNumberCharStyleBoss, UIDValue{dot}},
          {kTextAttrNumberContinueBoss, false},
          {kTextAttrNumberStartAtBoss, 4},
          {kTextAttrNumberRestartBoss, true}},
         L"N:2:107641:RL:(^#):C:" + dotUid + L":Dot:OFF:4:ON::(iv):"},
        // A format without a code, an alignment outside 0..2: empty fields.
        {{{kTextAttrListTypeBoss, 2}, {kTextAttrNumberingFormatBoss, ClassID(0x1A4FF)}, {kTextAttrNumberAlignmentBoss, 9}},
         L"N:1:107775::^#.^t::-1::ON:1:OFF::1.\t:"},
        {{{kTextAttrListTypeBoss, 3}}, L"(nothing)"},
    };
    for (const Case& c : cases) {
        // Each case gets its own story, so its numbers are not affected by the lists of other
        // cases.
        UIDRef story = NewStory(L"x\r");
        ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 2, c.attrs, true), kSuccess);
        EXPECT_EQ(Written(story), std::vector<std::wstring>{c.written}) << c.written;
    }
    // The list style marker: the paragraph's style name against the configured prefixes.
    UIDRef story = NewStory(L"x\ry\r");
    // Both paragraphs are numbered, but only the first gets the style "Numbered list 2". Its name
    // begins with the configured "numbered" when case is ignored, so it carries the marker N; the
    // second has an empty marker and the number text "2.".
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 4, {{kTextAttrListTypeBoss, 2}}, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 2, numberedStyle, true), kSuccess);
    EXPECT_EQ(Written(story), (std::vector<std::wstring>{L"N:1:107639:A:^#.^t:L:-1::ON:1:OFF:N:1.\t:",
                                                        L"N:1:107639:A:^#.^t:L:-1::ON:1:OFF::2.\t:"}));
    // The marker changes to B although the paragraph is still numbered: it follows the style name,
    // not the list type. The empty numbered name matches no style.
    Prefs(L"", L"Numbered");
    EXPECT_EQ(Written(story)[0], L"N:1:107639:A:^#.^t:L:-1::ON:1:OFF:B:1.\t:");
}

// The field loses as many characters from its end as the story shows, but zero-width characters do
// not count. Two shown letters leave "12" of "1234"; a letter and a zero-width space leave "123".
// In the third story, four shown with a soft hyphen among them drop three and leave "1". A count
// beyond the text gives an empty field, and -1 drops nothing.
TEST_F(PBNTest, NumberTextDropsTheCharactersTheStoryShows)
{
    UIDRef plain = NewStory(L"abcdef\r");
    UIDRef spaced = NewStory(L"a\u200Bcdef\r");
    UIDRef wide = NewStory(L"\U0001F600\u00ADxyz\r");
    const Story* p = db->Get<Story>(plain.uid);
    const Story* s = db->Get<Story>(spaced.uid);
    const Story* w = db->Get<Story>(wide.uid);
    struct Case {
        const Story* story;
        int32_t shown;
        const wchar_t* field;
    };
    for (const Case& c : {Case{p, 0, L"1234"}, Case{p, 2, L"12"}, Case{s, 2, L"123"}, Case{p, 4, L""},
                          Case{p, 5, L""}, Case{w, 4, L"1"}, Case{p, -1, L"1234"}})
        EXPECT_EQ(OvPBNAttr::NumberTextField(L"1234", c.shown, *c.story, 0), c.field) << c.shown;
}

// ---- Apply

TEST_F(PBNTest, AppliesWriterAndShortLayouts)
{
    // The UID of an existing object that is not a character style, for the case in which the UID
    // is of the wrong kind.
    const UID black = TextModel::FindSwatchByName(db, L"Black");
    const FontFace* face = FontManager::Get().FindFace(L"DejaVu Sans", L"Book");
    const uint32_t bulletGlyph = FontManager::Get().GlyphOfChar(face, 0x2022);
    const std::wstring fontUid = N(dejavu), dotUid = N(dot);
    struct Case {
        std::wstring value;
        AttributeSet expected;
    };
    const AttributeSet none = {{kTextAttrListTypeBoss, 0}};
    // A value that does not begin with an upper-case B or N layout sets list type 0. In the short
    // layouts, the bullet's last field takes the whole rest of the value, so "a:b" keeps its
    // colon. A UID of -1 applies nothing. In the writer layout "99999:Dot" has an unknown UID and
    // resolves by its name; if the name is unknown as well, as with "Nostyle", the attribute is
    // left out.
    const std::vector<Case> cases = {
        {L"none", none},
        {L"", none},
        {L"b:U:8226", none},
        {L"n", none},
        // Short layouts.
        {L"B:U:8226:-1:Book:-1:x",
         {{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharBoss, B(0, 8226)},
          {kTextAttrBulletFontStyleBoss, std::wstring(L"Book")},
          {kTextAttrBulletTextAfterBoss, std::wstring(L"x")}}},
        {L"B:F:42:" + dotUid + L"::" + fontUid + L":a:b",
         {{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharBoss, B(1, 42)},
          {kTextAttrBulletCharStyleBoss, UIDValue{dot}},
          {kTextAttrBulletFontBoss, UIDValue{dejavu}},
          {kTextAttrBulletTextAfterBoss, std::wstring(L"a:b")}}},
        // A glyph bullet without a face to find it in stays a character.
        {L"B:X:8226", {{kTextAttrListTypeBoss, 1}, {kTextAttrBulletCharBoss, B(1, 8226)}}},
        {L"N:2:107641:RL:(^#):C:-1:OFF:4:ON:",
         {{kTextAttrListTypeBoss, 2},
          {kTextAttrListLevelBoss, 2},
          {kTextAttrNumberingFormatBoss, ClassID(0x1A479)},
          {kTextAttrNumberExpressionBoss, std::wstring(L"(^#)")},
          {kTextAttrNumberContinueBoss, false},
          {kTextAttrNumberStartAtBoss, 4},
          {kTextAttrNumberRestartBoss, true}}},
        // Writer layouts, also with empty fields; an empty field applies nothing.
        {L"B:L:G:8226:-1::Book:" + fontUid + L":DejaVu Sans:^t",
         {{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharBoss, B(2, bulletGlyph)},
          {kTextAttrBulletFontStyleBoss, std::wstring(L"Book")},
          {kTextAttrBulletFontBoss, UIDValue{dejavu}},
          {kTextAttrBulletTextAfterBoss, std::wstring(L"^t")}}},
        {L"B::::" + dotUid + L":Dot::-1:: ",
         {{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharStyleBoss, UIDValue{dot}},
          {kTextAttrBulletTextAfterBoss, std::wstring(L" ")}}},
        {L"B:L:G::-1:::-1::", {{kTextAttrListTypeBoss, 1}}},
        // UIDs of another document, or of another kind of object here, resolve by name.
        {L"B:L:U:8226:" + N(black) + L":Dot::99999:DejaVu Sans:",
         {{kTextAttrListTypeBoss, 1},
          {kTextAttrBulletCharBoss, B(0, 8226)},
          {kTextAttrBulletCharStyleBoss, UIDValue{dot}},
          {kTextAttrBulletFontBoss, UIDValue{dejavu}}}},
        {L"B:L:U:8226:99999:Nostyle::99998:Nofont:", {{kTextAttrListTypeBoss, 1}, {kTextAttrBulletCharBoss, B(0, 8226)}}},
        {L"N:2:107641:RL:(^#):C:" + dotUid + L":Dot:OFF:4:ON::(iv):",
         {{kTextAttrListTypeBoss, 2},
          {kTextAttrListLevelBoss, 2},
          {kTextAttrNumberingFormatBoss, ClassID(0x1A479)},
          {kTextAttrNumberExpressionBoss, std::wstring(L"(^#)")},
          {kTextAttrNumberCharStyleBoss, UIDValue{dot}},
          {kTextAttrNumberContinueBoss, false},
          {kTextAttrNumberStartAtBoss, 4},
          {kTextAttrNumberRestartBoss, true}}},
        {L"N:1:107775::^#.^t::99999:Dot:ON:1:OFF::1.\t:",
         {{kTextAttrListTypeBoss, 2},
          {kTextAttrListLevelBoss, 1},
          {kTextAttrNumberingFormatBoss, ClassID(0x1A4FF)},
          {kTextAttrNumberExpressionBoss, std::wstring(L"^#.^t")},
          {kTextAttrNumberCharStyleBoss, UIDValue{dot}},
          {kTextAttrNumberContinueBoss, true},
          {kTextAttrNumberStartAtBoss, 1},
          {kTextAttrNumberRestartBoss, false}}},
        {L"N::::::::::::", {{kTextAttrListTypeBoss, 2}}},
    };
    // Compares whole sets, so an attribute applied in excess fails as well as a missing one.
    for (const Case& c : cases) EXPECT_EQ(Applied(c.value), c.expected) << c.value;
}

// All integers of a value must be read before the list type is added. Otherwise a bad field would
// leave a paragraph marked as a list with only part of its settings.
TEST_F(PBNTest, UnreadableIntegersRaiseBadCastWithoutAListType)
{
    // The bad fields are a bullet code, a style UID that has a usable name beside it, a level, a
    // start number, and a font UID one above the 32-bit maximum.
    for (const wchar_t* value : {L"B:U:x", L"B:L:U:8226:one:Dot", L"N:1.5", L"N:1:107639:A:^#:L:-1:ON:x:OFF:",
                                 L"B:L:U:8226:-1::Book:2147483648::"}) {
        OvParaStyle para(ws);
        // The broken value is accepted here; the error comes only when the level is applied.
        ASSERT_TRUE(para.SetValue(L"PBN", value));
        auto list = std::make_shared<AttributeBossList>();
        EXPECT_THROW(para.ApplyAll(list), std::bad_cast) << value;
        EXPECT_EQ(list->QueryByClassID(kTextAttrListTypeBoss), nullptr) << value;
    }
}

TEST_F(PBNTest, ListStyleMarkerAddsTheConfiguredStyleOfTheLevel)
{
    UID level1 = 0, level2 = 0, lists = 0;
    // The indents identify the style that was applied: 12 for "Bulleted", 24 for the "bulleted"
    // style in the group. The names differ only in case, so the list level has to choose between
    // them. The first style sets no level and serves level 1.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Bulleted", {{kTextAttrLeftIndentBoss, 12.0}}, 0, 0, &level1), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Lists", 0, &lists), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"bulleted",
                                 {{kTextAttrLeftIndentBoss, 24.0}, {kTextAttrListLevelBoss, 2}}, 0, lists, &level2),
              kSuccess);
    // Everything between the level and the marker, so the calls below vary just those two fields.
    const std::wstring tail = L":107639:A:^#:L:-1::ON:1:OFF:";
    // Returns nothing when the value applied no left indent, meaning that no configured style was
    // added.
    auto indent = [&](const std::wstring& value) -> std::optional<AttrValue> {
        const AttributeSet got = Applied(value);
        auto it = got.find(kTextAttrLeftIndentBoss);
        return it == got.end() ? std::nullopt : std::optional<AttrValue>(it->second);
    };
    EXPECT_EQ(indent(L"N:1" + tail + L"B:"), AttrValue(12.0));
    EXPECT_EQ(indent(L"N:2" + tail + L"B:"), AttrValue(24.0));
    // No style of that name has level 3, so none is added and no other level stands in.
    EXPECT_EQ(indent(L"N:3" + tail + L"B:"), std::nullopt);
    // Short layout: the marker is its tenth field.
    EXPECT_EQ(indent(L"N:2:107639:A:^#:L:-1:ON:1:OFF:B"), AttrValue(24.0));
    // "N" with the numbered-list name empty adds nothing.
    Prefs(L"", L"Bulleted");
    // The full set is compared to show that the numbering itself is still applied, without an
    // indent from any style.
    EXPECT_EQ(Applied(L"N:1" + tail + L"N:"),
              (AttributeSet{{kTextAttrListTypeBoss, 2},
                            {kTextAttrListLevelBoss, 1},
                            {kTextAttrNumberingFormatBoss, ClassID(0x1A477)},
                            {kTextAttrNumberExpressionBoss, std::wstring(L"^#")},
                            {kTextAttrNumberContinueBoss, true},
                            {kTextAttrNumberStartAtBoss, 1},
                            {kTextAttrNumberRestartBoss, false}}));
}

// ---- Written, read into a new story: the same list settings at every index

TEST_F(PBNTest, RoundTripKeepsTheListSettings)
{
    UID numbered = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"numbered", {{kTextAttrListTypeBoss, 2}}, 0, 0, &numbered), kSuccess);
    // The paragraphs start at 0, 6, 10, 16, 20, 24 and 28, and the story ends at 34. Each position
    // and length below covers whole paragraphs with their returns.
    UIDRef source = NewStory(L"plain\rdot\rglyph\rone\rtwo\rsub\rcoded\r");
    // A failing ASSERT leaves only this lambda, not the test, which goes on with the next call.
    auto para = [&](int32_t pos, int32_t len, const AttributeSet& attrs) {
        ASSERT_EQ(TextCmds::ApplyAttributes(source, pos, len, attrs, true), kSuccess);
    };
    const FontFace* face = FontManager::Get().FindFace(L"DejaVu Sans", L"Book");
    para(6, 4, {{kTextAttrListTypeBoss, 1}, {kTextAttrBulletCharBoss, B(1, 8226)}, {kTextAttrBulletFontBoss, UIDValue{dejavu}},
                {kTextAttrBulletFontStyleBoss, std::wstring(L"Book")}, {kTextAttrBulletCharStyleBoss, UIDValue{dot}},
                {kTextAttrBulletAlignmentBoss, 0}});
    // The bullet is stored as a glyph number but travels as the character it shows, 0x25A0. The
    // reader needs the font and its style from the same value to find the glyph again.
    para(10, 6, {{kTextAttrListTypeBoss, 1}, {kTextAttrBulletCharBoss, B(2, FontManager::Get().GlyphOfChar(face, 0x25A0))},
                 {kTextAttrBulletFontBoss, UIDValue{dejavu}}, {kTextAttrBulletFontStyleBoss, std::wstring(L"Book")},
                 {kTextAttrBulletTextAfterBoss, std::wstring(L"-")}, {kTextAttrBulletCharStyleBoss, UIDValue{dot}}});
    // The last four paragraphs, 16 to 33, get their list type from a paragraph style, so the trip
    // covers inherited settings as well as those applied directly.
    ASSERT_EQ(TextCmds::ApplyStyle(source, 16, 18, numbered, true), kSuccess);
    // Makes the first numbered paragraph start at 5, so a lost start or restart setting changes
    // the numbers compared at the end.
    para(16, 4, {{kTextAttrNumberRestartBoss, true}, {kTextAttrNumberStartAtBoss, 5}});
    // A second-level paragraph with its own format, a character style for its number, and
    // continuing switched off.
    para(24, 4, {{kTextAttrListLevelBoss, 2}, {kTextAttrNumberCharStyleBoss, UIDValue{dot}},
                 {kTextAttrNumberingFormatBoss, ClassID(0x1A47A)}, {kTextAttrNumberContinueBoss, false}});
    // "-1" applies no style: a paragraph after one with a character style keeps it on reading.
    para(28, 6, {{kTextAttrNumberingFormatBoss, ClassID(0x1A4FF)}, {kTextAttrNumberAlignmentBoss, 2},
                 {kTextAttrNumberCharStyleBoss, UIDValue{dot}}});

    DOMElement* root = document->getDocumentElement();
    // Writer and reader are separate aggregates of the real levels, so nothing pending or
    // remembered passes between them except through the DOM tree.
    OvTextStyle writer(ws);
    kdmarkup::WriteStoryMarkup(writer, source, document, root);
    UIDRef target = NewStory(L"");
    OvTextStyle reader(ws);
    // The walk returns the keywords that no level accepted. CBOLD and CITALIC may be among them;
    // any other refusal would mean a lost setting.
    for (const std::wstring& refused : kdmarkup::ReadStoryMarkup(reader, target, root))
        EXPECT_TRUE(refused == L"CBOLD" || refused == L"CITALIC") << refused;
    const Story* from = db->Get<Story>(source.uid);
    const Story* to = db->Get<Story>(target.uid);
    // Equal text is required first, since the loops below use indexes of one story in the other.
    ASSERT_EQ(to->WideText(), from->WideText());
    const ClassID classes[] = {kTextAttrListTypeBoss,        kTextAttrBulletCharBoss,       kTextAttrNumberStartAtBoss,
                               kTextAttrNumberingFormatBoss,  kTextAttrBulletFontBoss,       kTextAttrBulletFontStyleBoss,
                               kTextAttrListLevelBoss,        kTextAttrNumberContinueBoss,   kTextAttrNumberRestartBoss,
                               kTextAttrBulletCharStyleBoss,  kTextAttrNumberCharStyleBoss,  kTextAttrNumberExpressionBoss,
                               kTextAttrBulletTextAfterBoss};
    // Compares the styles the scanner yields, not only what was applied directly. A setting that
    // came from the "numbered" style in one story and from a PBN value in the other is still equal
    // if the result is the same.
    const ComposeScanner a(from), b(to);
    for (int32_t i = 0; i < from->TextLength(); ++i)
        for (ClassID cls : classes) {
            const AttrValue *va = a.QueryStyleAt(i)->Find(cls), *vb = b.QueryStyleAt(i)->Find(cls);
            // Both styles must have a value for the class, since the next line reads through the
            // pointers.
            ASSERT_TRUE(va && vb) << i;
            EXPECT_EQ(*vb, *va) << i << " " << std::hex << cls.value;
        }
    // The starts of the four numbered paragraphs. The visible number depends on start, restart,
    // level and format together, so it is compared as text as well.
    for (int32_t start : {16, 20, 24, 28})
        EXPECT_EQ(Numbering::NumberText(*to, start), Numbering::NumberText(*from, start)) << start;
}
