/*
 * Checks how character attributes (capitals, position, ligatures, no-break, colour and tint,
 * language, OpenType features, underline and strikethrough) turn into markup text and back into
 * host values. The writing tests apply host attributes to a story, attach it to an OvCharStyle
 * through an OvTextSource and compare the instructions collected under a DOM element. The reading
 * tests give a keyword and its text to an OvTextStyle, which fills an AttributeBossList whose
 * whole content is compared. The fixture gives each test a new session, document, workspace and
 * red swatch. The last test joins both directions through a story's markup and compares source and
 * target position by position.
 */
#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "attributes/OvCOTFeaturesAttr.h"
#include "attributes/OvCharStyle.h"
#include "attributes/OvTextStyle.h"
#include "StoryMarkupWalk.h"
#include "attributes/TernLanguages.h"
#include "attributes/TernSwatches.h"

#include "app/Session.h"
#include "model/ComposeScanner.h"
#include "model/Language.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/Swatch.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <typeinfo>

using namespace host;
XERCES_CPP_NAMESPACE_USE

namespace enumcolourtest {

using kdmarkup::WideOf;

// Gives each tag the same value and keeps the order of the tags, which matters because the lists
// are compared element by element.
OpenTypeFeatureList Features(std::initializer_list<const char*> tags, int32_t value)
{
    OpenTypeFeatureList out;
    for (const char* t : tags) out.push_back(OpenTypeFeature{t, value});
    return out;
}

// GoogleTest builds a new fixture object for each test, so swatches, languages and stories added
// by one test are not in the document of the next. Only the Xerces start-up is shared by the
// suite.
class EnumColourLineTest : public ::testing::Test {
protected:
    // Xerces has to be initialised before the first DOM call. It is terminated after the last
    // TearDown, when the documents have already been released.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
    void SetUp() override
    {
        static const XMLCh ls[] = {u'L', u'S', 0};
        // The DOM document is created before the first assertion below. GoogleTest still runs
        // TearDown after a fatal failure in SetUp, and TearDown releases this pointer without a
        // check.
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, u"story", nullptr);
        root = document->getDocumentElement();
        UIDRef doc = session.NewDocument(DocumentSetup{});
        // A failed ASSERT here leaves SetUp and keeps the test body from running, so the tests can
        // use db and ws without checking them.
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        ws = TextModel::GetWorkspace(db);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    }
    // The caller owns a document made by createDocument. Releasing it also frees its elements,
    // including those from NewParent, so no test releases an element itself.
    void TearDown() override { document->release(); }
    // Uses EXPECT because the ASSERT macros need a function returning void; after a failure the
    // returned reference may hold kInvalidUID. Empty text skips the insertion, which gives the
    // round-trip test its blank target.
    UIDRef NewStory(Database* in, const std::wstring& text)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(in, &uid), kSuccess);
        UIDRef story(in, uid);
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        }
        return story;
    }
    // A separate element for each check keeps the instructions of one write from mixing with those
    // of an earlier case.
    DOMElement* NewParent()
    {
        DOMElement* p = document->createElement(u"p");
        root->appendChild(p);
        return p;
    }
    // What the character level applies for one offered value, read into `into`.
    AttributeSet Applied(const wchar_t* keyword, const std::wstring& value, TextWorkspace* into = nullptr)
    {
        // Without a workspace argument the value is read into the fixture's own document; the
        // tests with two documents pass the second workspace.
        OvTextStyle reader(into ? into : ws);
        EXPECT_TRUE(reader.SetValue(keyword, value)) << keyword;
        // The list starts empty, so the returned set holds just what the reader applied. Comparing
        // it with an expected set therefore also proves that no other class was touched.
        auto list = std::make_shared<AttributeBossList>();
        reader.ApplyCharacter(list);
        return list->Attributes();
    }

    // Members are constructed in this order and destroyed in reverse, so home exists before the
    // session starts and until it has ended.
    terntest::TempHome home;
    Session session;
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    // This UID has its meaning in db alone; in another document the same number may name something
    // else or nothing.
    UID red = kInvalidUID;
    DOMDocument* document = nullptr;
    DOMElement* root = nullptr;
};

} // namespace enumcolourtest

using namespace enumcolourtest;

// ---- Host value -> text

TEST_F(EnumColourLineTest, WritesHostValuesAsText)
{
    using namespace ovattr;
    // Italian stands for a language written by its name, English for one written as a locale.
    // Italian is added explicitly, while English is expected in the new document already.
    UID italian = kInvalidUID;
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0110, &italian), kSuccess);
    const UID english = TextModel::FindLanguage(db, 0x010D);
    // UIDs are handed out at run time, so the expected colour texts are built from the real
    // number.
    const std::wstring r = std::to_wstring(red);
    // Every line attribute but the on switch, for a line that is on.
    auto line = [](const LineClasses& c, double weight, double offset, UID colour, double tint, bool overprint,
                   double gapTint, bool gapOverprint) {
        // The gap colour is not among these attributes, yet it appears in the written text as
        // #000000. The classes come in as a parameter so that both kinds of line share this
        // helper.
        return AttributeSet{{c.weight, weight},     {c.offset, offset},       {c.type, IntPair{}},
                            {c.colour, UIDValue{colour}}, {c.tint, tint},     {c.overprint, overprint},
                            {c.gapTint, gapTint},   {c.gapOverprint, gapOverprint}};
    };
    // Takes the set by value and returns the changed copy; a class already present is overwritten.
    auto with = [](AttributeSet set, ClassID cls, AttrValue v) {
        set[cls] = std::move(v);
        return set;
    };
    // The two sets go to the first and second paragraph. The written texts are the parts after the
    // equals sign, in writing order; one entry instead of two means that one of the writes added
    // nothing, as with the empty feature list.
    struct Case {
        const wchar_t* keyword;
        AttributeSet first, second;
        std::vector<std::wstring> written;
    };
    // With a swatch, a tint of 150 or -5 is written as 100 and -9999 as auto, while 37.5 stays.
    // With colour UID 0 the tint stands alone and a tiny negative value is kept as -5e-09. Capital
    // mode 7 and position modes 0 and 3 give none. The feature tag #abc is left out because it
    // starts with neither a letter nor a digit; 1xyz stays. In the underline row the fields after
    // "on" are weight 1.5, offset -3, 0, colour, tint -9999 as 100, overprint 1, gap colour, gap
    // tint 20 and gap overprint 1.
    const std::vector<Case> cases = {
        {L"CCAP", {{kCapitalMode, 2}}, {{kCapitalMode, 7}}, {L"all", L"none"}},
        {L"CCAP", {{kCapitalMode, 3}}, {{kCapitalMode, 1}}, {L"small_everything", L"small_lowercase"}},
        {L"CSCRIPT", {{kPositionMode, 1}}, {{kPositionMode, 3}}, {L"superscript", L"none"}},
        {L"CSCRIPT", {{kPositionMode, 2}}, {{kPositionMode, 0}}, {L"subscript", L"none"}},
        {L"CLIGATURE", {{kLigatures, true}}, {{kLigatures, false}}, {L"on", L"off"}},
        {L"CNOBREAK", {{kNoBreak, false}}, {{kNoBreak, true}}, {L"off", L"on"}},
        {L"CCOLOR", {{kTextColor, UIDValue{red}}, {kTint, 150.0}}, {{kTextColor, UIDValue{red}}, {kTint, 37.5}}, {L"#FF0000:" + r + L":100", L"#FF0000:" + r + L":37.5"}},
        {L"CCOLOR", {{kTextColor, UIDValue{red}}, {kTint, -9999.0}}, {{kTextColor, UIDValue{red}}, {kTint, -5.0}}, {L"#FF0000:" + r + L":auto", L"#FF0000:" + r + L":100"}},
        {L"CCOLOR", {{kTextColor, UIDValue{0}}, {kTint, 100.0}}, {{kTextColor, UIDValue{0}}, {kTint, -0.000000005}}, {L"100", L"-5e-09"}},
        {L"CLANGUAGE", {{kLanguage, UIDValue{english}}}, {{kLanguage, UIDValue{italian}}}, {L"en_US", L"Italian"}},
        {L"COTFEATURES", {{kOTFeatures, Features({"liga", "#abc", "smcp", "1xyz"}, 1)}}, {{kOTFeatures, OpenTypeFeatureList()}}, {L"ligasmcp1xyz"}},
        // The line colour falls back on the text colour; both tints out of range give 100.
        {L"CSTRIKETHROUGH",
         with(line(kStrikethroughLine, -9999, -9999, 0, 150, false, -5, false), kTextColor, UIDValue{red}),
         {{kStrikethrough, false}},
         {L"on:auto:auto:0:#FF0000:100:0:#000000:100:0", L"off"}},
        {L"CUNDERLINE",
         line(kUnderline, 1.5, -3, red, -9999, true, 20, true),
         {{kUnderlineMode, 2}},
         {L"on:1.5:-3:0:#FF0000:100:1:#000000:20:1", L"off"}},
    };
    for (const Case& c : cases) {
        // Each paragraph has five characters including its return, so the ranges start at 0 and 5
        // and do not overlap.
        UIDRef story = NewStory(db, L"aaaa\rbbbb\r");
        AttributeSet first = c.first;
        // The line helper leaves out the switch, so it is added here: a bool for strikethrough, an
        // integer mode for underline. Wrapping the literal in a wstring makes this a comparison of
        // text, not of pointers.
        if (c.keyword == std::wstring(L"CSTRIKETHROUGH")) first[kStrikethrough] = true;
        if (c.keyword == std::wstring(L"CUNDERLINE")) first[kUnderlineMode] = 1;
        ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 5, first), kSuccess);
        ASSERT_EQ(TextCmds::ApplyAttributes(story, 5, 5, c.second), kSuccess);
        OvFontUsedList fonts;
        OvCharStyle chars(fonts, ws);
        chars.SetAttributeSource(std::make_shared<OvTextSource>(story));
        OvAttributes* attr = chars.FindAttribute(c.keyword);
        ASSERT_NE(attr, nullptr) << c.keyword;
        DOMElement* parent = NewParent();
        // Positions 0 and 5 are the first characters of the two paragraphs. Both writes go to the
        // same parent, so the order of the instructions is checked as well.
        attr->Write(0, document, parent);
        attr->Write(5, document, parent);
        std::vector<std::wstring> expected;
        for (const auto& v : c.written) expected.push_back(std::wstring(c.keyword) + L"=" + v);
        EXPECT_EQ(kdmarkup::InstructionsOf(parent), expected) << c.keyword;
    }
}

// Covers the two ends of the fallback: line details inherited from the root paragraph style, and a
// detail that no level supplies.
TEST_F(EnumColourLineTest, LineWithAMissingValueWritesNothing)
{
    // "[No Paragraph Style]" defines every line class: a line switched on alone writes the
    // defaults, its colour the text's.
    UIDRef story = NewStory(db, L"aaaa\r");
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 5, {{ovattr::kUnderlineMode, 1}}), kSuccess);
    OvFontUsedList fonts;
    OvCharStyle chars(fonts, ws);
    chars.SetAttributeSource(std::make_shared<OvTextSource>(story));
    DOMElement* parent = NewParent();
    chars.FindAttribute(L"CUNDERLINE")->Write(0, document, parent);
    // Traced by field: weight and offset are auto, the fourth field is 0, the colour is the text's
    // black, tint 100, overprint 0, then gap colour black, gap tint 100 and gap overprint 0.
    EXPECT_EQ(kdmarkup::InstructionsOf(parent), std::vector<std::wstring>{L"CUNDERLINE=on:auto:auto:0:#000000:100:0:#000000:100:0"});
    // Without the gap tint (a document made before the lines existed) the "on" form is
    // abandoned: nothing is written.
    Style* rootStyle = db->Get<Style>(ws->RootParaStyle());
    // Works on a copy of the style's set and puts it back whole, so the other line classes stay
    // defined and the gap tint is the one value that cannot be found.
    AttributeSet attrs = rootStyle->Attributes();
    attrs.erase(ovattr::kUnderline.gapTint);
    rootStyle->SetAttributes(attrs);
    // A new style object and source are made after the change, so the result cannot rest on
    // anything the first pair had already read.
    OvCharStyle again(fonts, ws);
    again.SetAttributeSource(std::make_shared<OvTextSource>(story));
    DOMElement* none = NewParent();
    // The false result and the empty parent together show that no partial instruction is left
    // behind when a value cannot be found.
    EXPECT_FALSE(again.FindAttribute(L"CUNDERLINE")->Write(0, document, none));
    EXPECT_TRUE(kdmarkup::InstructionsOf(none).empty());
}

// ---- Text -> host values

TEST_F(EnumColourLineTest, AppliesOfferedValues)
{
    using namespace ovattr;
    // A second swatch of the same colour separates the two ways of resolving: its own UID must
    // give red2, while UID 42 must fall back on the first match, red.
    UID red2 = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red too", Color::RGB(1, 0, 0), &red2), kSuccess);
    const std::wstring r = std::to_wstring(red), r2 = std::to_wstring(red2);
    const LineClasses& u = kUnderline;
    const LineClasses& s = kStrikethroughLine;
    // The expected set is the complete result, so a class left out of it is a claim that the
    // reader does not apply that class.
    struct Case {
        const wchar_t* keyword;
        std::wstring value;
        AttributeSet expected;
    };
    // Keywords match exactly: "All", "ON" and "superscript " with its trailing space give the off
    // or zero value. A colour value skips empty fields, so "#FF0000::UID::50:9" still yields the
    // UID and tint 50 and ignores the 9. A line value keeps empty fields in place: in
    // "on:1:2:0::50:1" the colour is empty, yet 50 is still read as the tint. "auto" as weight or
    // offset applies nothing, whereas as a colour's tint it gives -9999. A colour without a tint
    // field gives tint 0.
    const std::vector<Case> cases = {
        {L"CCAP", L"All", {{kCapitalMode, 0}}},
        {L"CCAP", L"small_everything", {{kCapitalMode, 3}}},
        {L"CSCRIPT", L"superscript ", {{kPositionMode, 0}}},
        {L"CSCRIPT", L"subscript", {{kPositionMode, 2}}},
        {L"CLIGATURE", L"ON", {{kLigatures, false}}},
        {L"CLIGATURE", L"1", {{kLigatures, false}}},
        {L"CLIGATURE", L"", {{kLigatures, false}}},
        {L"CLIGATURE", L"on", {{kLigatures, true}}},
        {L"CNOBREAK", L"true", {{kNoBreak, false}}},
        {L"CNOBREAK", L"on", {{kNoBreak, true}}},
        // Colour: the UID when it renders as the colour, else the first swatch of that colour.
        {L"CCOLOR", L"#FF0000:" + r2 + L":50", {{kTextColor, UIDValue{red2}}, {kTint, 50.0}}},
        {L"CCOLOR", L"#FF0000:42:50", {{kTextColor, UIDValue{red}}, {kTint, 50.0}}},
        {L"CCOLOR", L"#FF0000::" + r + L"::50:9", {{kTextColor, UIDValue{red}}, {kTint, 50.0}}},
        {L"CCOLOR", L"#FF0000:" + r, {{kTextColor, UIDValue{red}}, {kTint, 0.0}}},
        {L"CCOLOR", L"#FF0000:42:auto", {{kTextColor, UIDValue{red}}, {kTint, -9999.0}}},
        {L"CCOLOR", L"#ff0000:" + r + L":50", {{kTint, 50.0}}},
        {L"CCOLOR", L"#00FF00:" + r + L":50", {{kTint, 50.0}}},
        // A tint alone, as written for text without a colour swatch.
        {L"CCOLOR", L"100", {{kTint, 100.0}}},
        {L"CCOLOR", L"37.5", {{kTint, 37.5}}},
        {L"CCOLOR", L"auto", {{kTint, -9999.0}}},
        // Lines: an empty or missing field applies nothing.
        {L"CSTRIKETHROUGH", L"on:auto:auto:0:#FF0000:100:0:#000000:100:0",
         {{kStrikethrough, true}, {s.tint, 100.0}, {s.overprint, false}, {s.gapTint, 100.0}, {s.gapOverprint, false}}},
        {L"CUNDERLINE", L"on:1.5:-3:0:#00FF00:50:1:#000000:20:1",
         {{kUnderlineMode, 1}, {u.weight, 1.5}, {u.offset, -3.0}, {u.tint, 50.0}, {u.overprint, true},
          {u.gapTint, 20.0}, {u.gapOverprint, true}}},
        {L"CUNDERLINE", L"on:1:2:0::50:1:#000000:20:0",
         {{kUnderlineMode, 1}, {u.weight, 1.0}, {u.offset, 2.0}, {u.tint, 50.0}, {u.overprint, true},
          {u.gapTint, 20.0}, {u.gapOverprint, false}}},
        {L"CSTRIKETHROUGH", L"on:1:2:0::50:1:#000000:20:0",
         {{kStrikethrough, true}, {s.weight, 1.0}, {s.offset, 2.0}, {s.tint, 50.0}, {s.overprint, true},
          {s.gapTint, 20.0}, {s.gapOverprint, false}}},
        {L"CUNDERLINE", L"on:2", {{kUnderlineMode, 1}, {u.weight, 2.0}}},
        {L"CUNDERLINE", L"on", {{kUnderlineMode, 1}}},
        {L"CUNDERLINE", L"off", {{kUnderlineMode, 0}}},
        {L"CUNDERLINE", L"On:1:2", {{kUnderlineMode, 0}}},
        {L"CSTRIKETHROUGH", L"", {{kStrikethrough, false}}},
        // Features: groups of four, skipped when not starting with a letter or digit, value 0.
        {L"COTFEATURES", L"ligasmcp", {{kOTFeatures, Features({"liga", "smcp"}, 0)}}},
        {L"COTFEATURES", L"liga#xyzsmcpab", {{kOTFeatures, Features({"liga", "smcp"}, 0)}}},
        {L"COTFEATURES", L"", {{kOTFeatures, OpenTypeFeatureList()}}},
        // Two groups by UTF-16 length, cut from the UTF-8 bytes "\xC3\xA9" "abcliga".
        {L"COTFEATURES", L"\u00E9abcliga", {{kOTFeatures, Features({"clig"}, 0)}}},
    };
    // The narrowed copy of the value serves the failure message alone and plays no part in the
    // comparison.
    for (const Case& c : cases)
        EXPECT_EQ(Applied(c.keyword, c.value), c.expected) << c.keyword << " " << std::string(c.value.begin(), c.value.end());
}

// Attributes are applied field by field while the text is parsed, so a bad number stops the work
// without undoing earlier fields. Callers that catch the exception find a partly filled list.
TEST_F(EnumColourLineTest, UnreadableNumbersRaiseBadCastKeepingWhatCameBefore)
{
    using namespace ovattr;
    const std::wstring r = std::to_wstring(red);
    // The last member is what the list must still hold once the exception has left ApplyCharacter.
    struct Case {
        const wchar_t* keyword;
        std::wstring value;
        AttributeSet before;
    };
    // In "on:1:2:0:#FF0000:5o:0" the switch, weight 1 and offset 2 are applied before "5o" fails
    // as the tint, so overprint and the gap values are never reached. With "4x" as the UID nothing
    // has been applied yet; with "x" as the tint the colour already has.
    const std::vector<Case> cases = {
        {L"CCOLOR", L"#FF0000:4x:50", {}},
        {L"CCOLOR", L"", {}},
        {L"CCOLOR", L"x", {}},
        {L"CCOLOR", L"#FF0000", {}},
        {L"CCOLOR", L"#FF0000:" + r + L":x", {{kTextColor, UIDValue{red}}}},
        {L"CUNDERLINE", L"on:x:0:0:#FF0000:50:0:#000000:50:0", {{kUnderlineMode, 1}}},
        {L"CSTRIKETHROUGH", L"on:1:2:0:#FF0000:5o:0:#000000:50:0",
         {{kStrikethrough, true}, {kStrikethroughLine.weight, 1.0}, {kStrikethroughLine.offset, 2.0}}},
    };
    for (const Case& c : cases) {
        OvTextStyle reader(ws);
        // SetValue accepts the unreadable text; the number is parsed later, in ApplyCharacter. The
        // list is created outside the throwing expression so that it can be inspected afterwards,
        // which Applied would not allow.
        ASSERT_TRUE(reader.SetValue(c.keyword, c.value));
        auto list = std::make_shared<AttributeBossList>();
        EXPECT_THROW(reader.ApplyCharacter(list), std::bad_cast) << c.keyword;
        EXPECT_EQ(list->Attributes(), c.before) << c.keyword;
    }
}

// 500 groups of four characters make 2000 characters. The check needs kMaxFeatures to be at most
// 500; with a higher limit this input would have to grow.
TEST_F(EnumColourLineTest, LongFeatureValueAppliesAtMostTheLimit)
{
    std::wstring value;
    for (int i = 0; i < 500; ++i) value += L"liga";
    ASSERT_EQ(value.size(), 2000u);
    const AttributeSet got = Applied(L"COTFEATURES", value);
    // This is a reference into got, so got has to stay alive while the features are examined.
    const auto& features = std::get<OpenTypeFeatureList>(got.at(ovattr::kOTFeatures));
    EXPECT_EQ(features.size(), OvCOTFeaturesAttr::kMaxFeatures);
    EXPECT_EQ(features.back(), (OpenTypeFeature{"liga", 0}));
}

// ---- Languages

TEST_F(EnumColourLineTest, LanguagesAreFoundByLocaleOrNameAndAddedWhenMissing)
{
    using ovattr::kLanguage;
    // Turns "no language applied" into kInvalidUID, so the checks below can treat an unresolved
    // text like a failed lookup.
    auto appliedLanguage = [&](const std::wstring& value) -> UID {
        const AttributeSet got = Applied(L"CLANGUAGE", value);
        auto it = got.find(kLanguage);
        return it == got.end() ? kInvalidUID : std::get<UIDValue>(it->second).uid;
    };
    // Taken before the first lookup. The later count of one more shows that finding en_US added
    // nothing and fr_CA added a single language.
    const size_t before = ws->Languages().size();
    EXPECT_EQ(appliedLanguage(L"en_US"), TextModel::FindLanguage(db, 0x010D));
    // Missing from the document: added from the application's languages, one undo step.
    EXPECT_EQ(TextModel::FindLanguage(db, 0x0312), kInvalidUID);
    // The result is stored before FindLanguage is called below. Inside one comparison the order of
    // evaluation is not fixed, and the search could run before the language is added.
    const UID frCa = appliedLanguage(L"fr_CA");
    ASSERT_NE(frCa, kInvalidUID);
    EXPECT_EQ(frCa, TextModel::FindLanguage(db, 0x0312));
    EXPECT_EQ(ws->Languages().size(), before + 1);
    // Checked by language ID because the UIDs depend on when each language was added.
    for (const auto& [name, id] : {std::pair{L"es_CA", 0x0007}, std::pair{L"pt_PO", 0x0120}, std::pair{L"es_ES", 0x0126}})
        EXPECT_EQ(db->Get<Language>(appliedLanguage(name))->GetLanguageID(), id) << name;
    // Not a locale of the table: looked up by name, in the document, then the application.
    EXPECT_EQ(appliedLanguage(L"en_us"), kInvalidUID);
    // "Dutch" is not a locale, so it takes the path by name; finding ID 0x0111 afterwards shows
    // that the language now belongs to the document.
    const UID dutch = appliedLanguage(L"Dutch");
    EXPECT_NE(dutch, kInvalidUID);
    EXPECT_EQ(dutch, TextModel::FindLanguage(db, 0x0111));
    EXPECT_EQ(appliedLanguage(L"Klingon"), kInvalidUID);
    EXPECT_EQ(appliedLanguage(L"[No Language]"), kInvalidUID);
    // The lookups themselves.
    EXPECT_EQ(FindOrAddLanguageById(ws->GetRef(), 0x7777), kInvalidUID);
    // A null reference gives kInvalidUID even for an ID that the fixture's document does contain.
    EXPECT_EQ(FindOrAddLanguageById(UIDRef(), 0x010D), kInvalidUID);
    // The es_CA case above already put language 0x0007 into the document, so both sides find the
    // same entry whichever is evaluated first.
    EXPECT_EQ(FindOrAddLanguageByName(ws->GetRef(), L"Catalan"), TextModel::FindLanguage(db, 0x0007));
}

// A language UID is of no use in another document, so the name has to carry the value across.
TEST_F(EnumColourLineTest, LanguageOutsideTheTableIsWrittenByNameAndFoundInAnotherDocument)
{
    UID italian = kInvalidUID;
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0110, &italian), kSuccess);
    UIDRef story = NewStory(db, L"parola\r");
    // Seven characters cover the six letters and the paragraph return.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 7, {{ovattr::kLanguage, UIDValue{italian}}}), kSuccess);
    OvFontUsedList fonts;
    OvCharStyle chars(fonts, ws);
    chars.SetAttributeSource(std::make_shared<OvTextSource>(story));
    DOMElement* parent = NewParent();
    chars.FindAttribute(L"CLANGUAGE")->Write(0, document, parent);
    ASSERT_EQ(kdmarkup::InstructionsOf(parent), std::vector<std::wstring>{L"CLANGUAGE=Italian"});

    // The second document is opened in the same session, so both workspaces exist side by side.
    Database* other = session.NewDocument(DocumentSetup{}).db;
    TextWorkspace* otherWs = TextModel::GetWorkspace(other);
    const AttributeSet got = Applied(L"CLANGUAGE", L"Italian", otherWs);
    // Stops here if no language was applied, because at() on the next line would throw for an
    // absent key.
    ASSERT_EQ(got.count(ovattr::kLanguage), 1u);
    EXPECT_EQ(std::get<UIDValue>(got.at(ovattr::kLanguage)).uid, TextModel::FindLanguage(other, 0x0110));
}

// ---- Colours by UID of another document, and the colour index

TEST_F(EnumColourLineTest, ColourOfAnotherDocumentResolvesByColourAndTheIndexFollowsChanges)
{
    Database* other = session.NewDocument(DocumentSetup{}).db;
    TextWorkspace* otherWs = TextModel::GetWorkspace(other);
    // The UID in this text belongs to the first document, so the second one has to resolve the
    // colour by its hex part.
    const std::wstring value = L"#FF0000:" + std::to_wstring(red) + L":50";
    // No red in the other document: the tint only.
    EXPECT_EQ(Applied(L"CCOLOR", value, otherWs), (AttributeSet{{ovattr::kTint, 50.0}}));
    UID otherRed = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(other, L"Rot", Color::RGB(1, 0, 0), &otherRed), kSuccess);
    EXPECT_EQ(Applied(L"CCOLOR", value, otherWs),
              (AttributeSet{{ovattr::kTextColor, UIDValue{otherRed}}, {ovattr::kTint, 50.0}}));
    // Undo removes it again; a changed colour is found under its new text only.
    ASSERT_EQ(other->Undo(), kSuccess);
    // Looking in both documents shows that the index is kept per document: undoing in the second
    // leaves the red of the first in place.
    EXPECT_EQ(TernFindSwatchByHex(otherWs->GetRef(), L"#FF0000"), kInvalidUID);
    EXPECT_EQ(TernFindSwatchByHex(ws->GetRef(), L"#FF0000"), red);
    // The colour is changed on the swatch itself, not through a text command, and the index has to
    // follow that path too. The UID stays the same while its hex text moves from #FF0000 to
    // #0000FF.
    db->Get<Swatch>(red)->SetColor(L"Red", Color::RGB(0, 0, 1), false);
    EXPECT_EQ(TernFindSwatchByHex(ws->GetRef(), L"#FF0000"), kInvalidUID);
    EXPECT_EQ(TernFindSwatchByHex(ws->GetRef(), L"#0000FF"), red);
}

// ---- Written, read into a new story: the same values

TEST_F(EnumColourLineTest, RoundTripThroughAStoryKeepsTheAppliedClasses)
{
    using namespace ovattr;
    UID french = kInvalidUID;
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0112, &french), kSuccess);
    // The first paragraph takes positions 0 to 11 including its return, so the second starts at
    // 12. The ranges below cover "Plain" and "Lined " and leave plain text after each, which tests
    // how values end.
    UIDRef source = NewStory(db, L"Plain words\rLined and coloured\r");
    ASSERT_EQ(TextCmds::ApplyAttributes(source, 0, 5,
                                        {{kCapitalMode, 2}, {kPositionMode, 1}, {kLigatures, false}, {kNoBreak, true},
                                         {kTextColor, UIDValue{red}}, {kTint, 50.0}, {kLanguage, UIDValue{french}},
                                         {kOTFeatures, Features({"liga", "smcp"}, 1)}}),
              kSuccess);
    // Strikethrough gets only a tint, so its other details come from the defaults, while underline
    // has its details set explicitly. The tint -9999 checks that the auto form returns as the same
    // number.
    ASSERT_EQ(TextCmds::ApplyAttributes(source, 12, 6,
                                        {{kUnderlineMode, 1}, {kUnderline.weight, 1.5}, {kUnderline.offset, 2.0},
                                         {kUnderline.tint, 40.0}, {kUnderline.overprint, true},
                                         {kUnderline.gapTint, 20.0}, {kUnderline.gapOverprint, true},
                                         {kUnderline.colour, UIDValue{red}}, {kStrikethrough, true},
                                         {kStrikethroughLine.tint, 70.0}, {kTint, -9999.0}}),
              kSuccess);
    OvTextStyle writer(ws);
    kdmarkup::WriteStoryMarkup(writer, source, document, root);
    UIDRef target = NewStory(db, L"");
    // A separate reader makes sure that nothing the writer has gathered can reach the target story
    // except through the markup.
    OvTextStyle reader(ws);
    // ReadStoryMarkup returns the keywords that were refused. Bold and italic are tolerated;
    // another keyword here would mean that a tested attribute was lost.
    for (const std::wstring& refused : kdmarkup::ReadStoryMarkup(reader, target, root))
        EXPECT_TRUE(refused == L"CBOLD" || refused == L"CITALIC") << refused;

    // Line colours are written and never applied; feature values come back as 0.
    const std::vector<ClassID> classes = {
        kCapitalMode,       kPositionMode,        kLigatures,         kNoBreak,           kTextColor,
        kTint,              kLanguage,            kUnderlineMode,     kUnderline.weight,  kUnderline.offset,
        kUnderline.tint,    kUnderline.overprint, kUnderline.gapTint, kUnderline.gapOverprint,
        kStrikethrough,     kStrikethroughLine.weight, kStrikethroughLine.offset, kStrikethroughLine.tint,
        kStrikethroughLine.overprint, kStrikethroughLine.gapTint, kStrikethroughLine.gapOverprint};
    Story* from = db->Get<Story>(source.uid);
    Story* to = db->Get<Story>(target.uid);
    // Positions can be compared one to one only when both texts are equal, so a difference ends
    // the test here.
    ASSERT_EQ(to->WideText(), from->WideText());
    // The scanners are created after the last edit to either story, so they look at the finished
    // text.
    const ComposeScanner fromScanner(from), toScanner(to);
    for (int32_t i = 0; i < from->TextLength(); ++i) {
        auto a = fromScanner.QueryStyleAt(i), b = toScanner.QueryStyleAt(i);
        ASSERT_TRUE(a && b) << i;
        // A line's values are written while it is on; text after it keeps them.
        const bool underlined = OvIntOf(a->Find(kUnderlineMode)) == 1, struck = a->Get<bool>(kStrikethrough) && *a->Get<bool>(kStrikethrough);
        for (ClassID cls : classes) {
            const bool underlineDetail = cls == kUnderline.weight || cls == kUnderline.offset || cls == kUnderline.tint ||
                                         cls == kUnderline.overprint || cls == kUnderline.gapTint ||
                                         cls == kUnderline.gapOverprint;
            const bool strikeDetail = cls == kStrikethroughLine.weight || cls == kStrikethroughLine.offset ||
                                      cls == kStrikethroughLine.tint || cls == kStrikethroughLine.overprint ||
                                      cls == kStrikethroughLine.gapTint || cls == kStrikethroughLine.gapOverprint;
            // Past position 17 the source has no underline, but the target can still carry the
            // weight 1.5 read for "Lined ". Details are therefore compared only where the source
            // shows the line; the switches themselves are compared everywhere.
            if ((underlineDetail && !underlined) || (strikeDetail && !struck)) continue;
            const AttrValue *va = a->Find(cls), *vb = b->Find(cls);
            // Both pointers must be set before they are dereferenced below. The class is printed
            // in hexadecimal to make the failing attribute easy to find.
            ASSERT_TRUE(va && vb) << i << " " << std::hex << cls.value;
            EXPECT_EQ(*vb, *va) << i << " " << std::hex << cls.value;
        }
        // An empty feature list is never written: text after features keeps them.
        const auto* fa = a->Get<OpenTypeFeatureList>(kOTFeatures);
        const auto* fb = b->Get<OpenTypeFeatureList>(kOTFeatures);
        ASSERT_TRUE(fa && fb) << i;
        // After "Plain" the source list is empty while the target may still hold liga and smcp, so
        // such positions are skipped.
        if (fa->empty()) continue;
        ASSERT_EQ(fb->size(), fa->size()) << i;
        // Only the tags are compared: the source has value 1, and reading sets 0. The sizes were
        // asserted equal above, which keeps the index within both lists.
        for (size_t k = 0; k < fa->size(); ++k) EXPECT_EQ((*fb)[k].tag, (*fa)[k].tag) << i;
    }
}
