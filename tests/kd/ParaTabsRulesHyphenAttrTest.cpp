/*
 * Checks that tab, rule, keep, hyphenation, justification and column-span settings of paragraphs
 * survive the trip between the host's attribute values and colon-separated text in XML processing
 * instructions. The write test applies attributes to a story, lets OvParaStyle emit instructions
 * and compares their data. The apply tests go the other way: SetValue stores a text as pending,
 * ApplyAll parses it and adds attributes to a boss list. The last test joins both directions
 * through OvTextStyle and compares two stories character by character. The tests share a fixture
 * that supplies session, database, workspace, a red swatch and an XML document.
 */
#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvParaStyle.h"
#include "attributes/OvPRuleAttr.h"
#include "attributes/OvTextStyle.h"
#include "StoryMarkupWalk.h"

#include "app/Session.h"
#include "model/ComposeScanner.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <typeinfo>

using namespace host;
// Expands to a using-directive for the versioned Xerces namespace, so the DOM types below need no
// prefix.
XERCES_CPP_NAMESPACE_USE

namespace paratabsrulestest {

using kdmarkup::WideOf;

// The data of the instructions with target `keyword` under `parent`, in order.
std::vector<std::wstring> DataOf(const DOMNode* parent, const std::wstring& keyword)
{
    // Looks at direct children alone and keeps document order, so a test can compare the result
    // with a list whose order matters.
    std::vector<std::wstring> out;
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            // The node type checked above is what makes this downcast valid.
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            if (WideOf(pi->getTarget()) == keyword) out.push_back(WideOf(pi->getData()));
        }
    return out;
}

// Each test gets its own document, session and database, because gtest builds a new fixture object
// per test; only the Xerces runtime is shared by the suite.
class ParaTabsRulesTest : public ::testing::Test {
protected:
    // Xerces must be initialized before any DOM call and terminated after the last one, so this
    // brackets all SetUp and TearDown calls of the suite.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
    void SetUp() override
    {
        static const XMLCh ls[] = {u'L', u'S', 0};
        static const XMLCh storyName[] = {u's', u't', u'o', u'r', u'y', 0};
        // The caller owns a document made this way. It is created before the first ASSERT in SetUp
        // because gtest still runs TearDown after a fatal failure there, and TearDown dereferences
        // it.
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, storyName, nullptr);
        root = document->getDocumentElement();
        UIDRef doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        ws = TextModel::GetWorkspace(db);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    }
    // Releasing the document also frees the elements and instructions made from it, so tests must
    // not keep node pointers beyond their own body.
    void TearDown() override { document->release(); }
    UIDRef NewStory(const std::wstring& text)
    {
        UID uid = kInvalidUID;
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns one.
        EXPECT_EQ(TextCmds::NewStory(db, &uid), kSuccess);
        UIDRef story(db, uid);
        // An empty text leaves the new story untouched, which the round trip uses for its target.
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        }
        return story;
    }
    DOMElement* NewParent()
    {
        // A new element per call keeps the instructions of one case apart from those of the case
        // before.
        DOMElement* p = document->createElement(u"p");
        root->appendChild(p);
        return p;
    }
    // The paragraph list written at the starts of two paragraphs carrying `first` and
    // `second` over the defaults.
    DOMElement* WriteTwoParagraphs(const AttributeSet& first, const AttributeSet& second)
    {
        // Each paragraph is five characters with its return, so they start at 0 and 5; the ranges
        // applied below and the offsets passed to WriteAll rest on this.
        UIDRef story = NewStory(L"aaaa\rbbbb\r");
        EXPECT_EQ(TextCmds::ApplyAttributes(story, 0, 5, first, true), kSuccess);
        EXPECT_EQ(TextCmds::ApplyAttributes(story, 5, 5, second, true), kSuccess);
        OvParaStyle para(ws);
        para.SetAttributeSource(std::make_shared<OvTextSource>(story));
        DOMElement* parent = NewParent();
        // One OvParaStyle writes both paragraphs in text order into one parent. The order matters:
        // the second call writes just the keywords whose value differs from the first, as the
        // SPANCOL case with no attributes shows.
        para.WriteAll(0, document, parent);
        para.WriteAll(5, document, parent);
        return parent;
    }
    // Declared before the session, so it is constructed first and destroyed last; the session
    // never outlives the temporary home.
    terntest::TempHome home;
    Session session;
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    UID red = kInvalidUID;
    DOMDocument* document = nullptr;
    DOMElement* root = nullptr;
};

// ---- Write: host values to text

TEST_F(ParaTabsRulesTest, WritesHostValues)
{
    using namespace ovattr;
    // `first` and `second` are laid over the defaults of the two paragraphs, and `written` holds
    // the instruction data of both, one after the other.
    struct Case {
        const wchar_t* keyword;
        AttributeSet first, second;
        std::vector<std::wstring> written;
    };
    // A value that stays the same is not repeated: with above off and then on, PRULE gives
    // above:off and below:off for the first paragraph and one above:on text for the second.
    // Fractions are written as percentages, so 0.75 becomes 75. A tab stop is letter, position,
    // leader, align character: {72, 3, ",", ""} gives d:72::, with its leader field empty. In
    // PHYPHEN the last-word flag is inverted, so false is written as 1, while the capitals flag
    // false is written as 0.
    const std::vector<Case> cases = {
        {L"PTABS",
         {},
         {{kTabStops, TabStopTable{{36, 0, L".", L"."}, {72, 3, L",", L""}}}},
         {L"off", L"on:l:36:.:|d:72::,"}},
        // An alignment the letters do not cover leaves its field empty: the fields stay in place.
        {L"PTABS", {{kTabStops, TabStopTable{{10.5, 7, L".", L"-"}}}}, {}, {L"on::10.5:-:", L"off"}},
        {L"PRULE",
         {},
         {{kRuleOn[0], true}, {kRuleStroke[0], IntPair{5, 1}}, {kRuleWidth[0], 2}, {kRuleWeight[0], 0.5},
          {kRuleOffset[0], 3.0}, {kRuleLeft[0], 1.0}, {kRuleRight[0], 2.0}, {kRuleTint[0], 50.0},
          {kRuleColor[0], UIDValue{red}}, {kRuleOverprint[0], true}, {kRuleGapTint[0], 20.0}},
         {L"above:off", L"below:off", L"above:on:5:1:textwidth:0.5:3:1:2:50:#FF0000:1:20:auto:0"}},
        // A width the host reports outside the three words is written "none".
        {L"PRULE",
         {{kRuleOn[1], true}, {kRuleWidth[1], 7}},
         {},
         {L"above:off", L"below:on:0:0:none:1:0:0:0:100:auto:0:100:auto:0", L"below:off"}},
        {L"PKOPTIONS",
         {{kKeepAllLines, int16_t(2)}},
         {{kKeepWithNext, int16_t(-3)}, {kStartParagraph, 4}, {kKeepLines, true}},
         {L"0:2:2:1:0:0", L"-3:2:2:0:4:1"}},
        {L"PHYPHEN",
         {},
         {{kHyphenLastWord, false}, {kHyphenCaps, false}, {kHyphenZone, 18.5}},
         {L"1:5:2:2:3:36:1:0:0", L"1:5:2:2:3:18.5:0:1:0"}},
        {L"PJUSTIFY",
         {},
         {{kWordSpaceMin, 0.75}, {kSingleWord, 3}},
         {L"80:100:133:0:0:0:100:100:100:120:0", L"75:100:133:0:0:0:100:100:100:120:3"}},
        {L"SPANCOL", {}, {{kSpanType, int16_t(2)}, {kSpanCount, int16_t(3)}}, {L"0:1:0:0:12:0", L"2:3:0:0:12:0"}},
        {L"SPANCOL", {}, {}, {L"0:1:0:0:12:0"}},
    };
    for (const Case& c : cases) {
        // A new story and parent per case, so no earlier case can suppress or add an instruction.
        DOMElement* parent = WriteTwoParagraphs(c.first, c.second);
        EXPECT_EQ(DataOf(parent, c.keyword), c.written) << c.keyword;
    }
}

// ---- Apply: text to attributes

TEST_F(ParaTabsRulesTest, AppliesValues)
{
    using namespace ovattr;
    // `expected` is the complete set of attributes the text may add, not a selection; the size
    // check below relies on that.
    struct Case {
        const wchar_t* keyword;
        const wchar_t* value;
        AttributeSet expected;
    };
    // Integers meant for 16-bit fields wrap: 70000 - 65536 = 4464. PRULE and SPANCOL skip empty
    // fields, so 1::2 reads as type 1 and count 2, whereas a tab item keeps its empty fields in
    // place. The stroke pair needs both numbers, hence below:on:4 adds just the switch. Tint,
    // color, overprint and gap fields of a rule are written but add no attribute when applied. The
    // word "on" is matched with its case: "on" alone gives one default stop, "ON" an empty table.
    const std::vector<Case> cases = {
        // Empty leader kept in place: "," is the align character, not the leader.
        {L"PTABS", L"on:l:36:.:|d:72::,", {{kTabStops, TabStopTable{{36, 0, L".", L"."}, {72, 3, L",", L""}}}}},
        {L"PTABS", L"ON", {{kTabStops, TabStopTable{}}}},
        {L"PTABS", L"off", {{kTabStops, TabStopTable{}}}},
        {L"PTABS", L"", {{kTabStops, TabStopTable{}}}},
        {L"PTABS", L"on", {{kTabStops, TabStopTable{TabStop{}}}}},
        {L"PTABS", L"on:", {{kTabStops, TabStopTable{TabStop{}}}}},
        // Stops come back ordered by position; an unknown letter is a left stop; an empty
        // item adds none; an align character belongs to its own stop only.
        {L"PTABS",
         L"on:c:72:-:;||x:20|d:40",
         {{kTabStops, TabStopTable{{20, 0, L".", L""}, {40, 3, L".", L""}, {72, 3, L";", L"-"}}}}},
        {L"PRULE", L"above:on:5:1:textwidth:0.5:3:1:2:50:#FF0000:1:20:auto:0",
         {{kRuleOn[0], true}, {kRuleStroke[0], IntPair{5, 1}}, {kRuleWidth[0], 2}, {kRuleWeight[0], 0.5},
          {kRuleOffset[0], 3.0}, {kRuleLeft[0], 1.0}, {kRuleRight[0], 2.0}}},
        {L"PRULE", L"above::on:", {{kRuleOn[0], true}}},
        {L"PRULE", L"above", {{kRuleOn[0], false}}},
        {L"PRULE", L"above:off:1:2", {{kRuleOn[0], false}}},
        {L"PRULE", L"below:yes:1:2", {{kRuleOn[1], false}}},
        // Missing trailing fields add nothing; an unknown width word adds no width.
        {L"PRULE", L"below:on:4", {{kRuleOn[1], true}}},
        {L"PRULE", L"below:on:4:0:wide:2.5", {{kRuleOn[1], true}, {kRuleStroke[1], IntPair{4, 0}}, {kRuleWeight[1], 2.5}}},
        {L"SPANCOL", L"1:70000:1.5:2:3:4",
         {{kSpanType, int16_t(1)}, {kSpanCount, int16_t(4464)}, {kSpanSpaceBefore, 1.5}, {kSpanSpaceAfter, 2.0},
          {kSpanInsideGutter, 3.0}, {kSpanOutsideGutter, 4.0}}},
        {L"SPANCOL", L"1::2", {{kSpanType, int16_t(1)}, {kSpanCount, int16_t(2)}}},
        // Last word and across column are written inverted and applied inverted back.
        {L"PHYPHEN", L"0:3:2:4:1:18.5:1:0:1",
         {{kHyphenMode, 0}, {kShortestWord, int16_t(3)}, {kMinBeforeLast, int16_t(2)}, {kMinAfterFirst, int16_t(4)},
          {kHyphenLimit, int16_t(1)}, {kHyphenZone, 18.5}, {kHyphenCaps, true}, {kHyphenLastWord, true},
          {kHyphenColumn, false}}},
        {L"PHYPHEN", L"1:5", {{kHyphenMode, 1}, {kShortestWord, int16_t(5)}}},
        {L"PJUSTIFY", L"80:100:133:0:0:0:100:100:100:120:2",
         {{kWordSpaceMin, 0.8}, {kWordSpaceDesired, 1.0}, {kWordSpaceMax, 1.33}, {kLetterSpaceMin, 0.0},
          {kLetterSpaceDesired, 0.0}, {kLetterSpaceMax, 0.0}, {kGlyphScaleMin, 1.0}, {kGlyphScaleDesired, 1.0},
          {kGlyphScaleMax, 1.0}, {kAutoLeading, 1.2}, {kSingleWord, 2}}},
        {L"PKOPTIONS", L"70000:2:3:2:1:0",
         {{kKeepWithNext, int16_t(4464)}, {kKeepFirstLines, int16_t(2)}, {kKeepLastLines, int16_t(3)},
          {kKeepAllLines, true}, {kStartParagraph, 1}, {kKeepLines, false}}},
    };
    for (const Case& c : cases) {
        // A new style object per case, because a value set earlier would still be pending and add
        // its attributes too.
        OvParaStyle para(ws);
        ASSERT_TRUE(para.SetValue(c.keyword, c.value)) << c.keyword << " " << c.value;
        auto list = std::make_shared<AttributeBossList>();
        // Parsing happens here and not in SetValue, which has merely accepted the text.
        para.ApplyAll(list);
        const AttributeSet& got = list->Attributes();
        // The loop below visits expected classes alone, so this count is what catches an attribute
        // that should not have been added.
        ASSERT_EQ(got.size(), c.expected.size()) << c.keyword << " " << c.value;
        for (const auto& [cls, value] : c.expected) {
            const AttrValue* v = list->QueryByClassID(cls);
            ASSERT_NE(v, nullptr) << c.value << " " << std::hex << cls.value;
            // Percentages are divided on the way in (133 becomes 1.33), so doubles need a
            // tolerance. The type is asserted first because std::get throws on another
            // alternative.
            if (const double* d = std::get_if<double>(&value)) {
                ASSERT_TRUE(std::holds_alternative<double>(*v)) << c.value;
                EXPECT_NEAR(std::get<double>(*v), *d, 1e-12) << c.value << " " << std::hex << cls.value;
            } else {
                // Variant equality also compares the held type: int16_t(2) where an int 2 is
                // expected fails, which pins the storage type of each class.
                EXPECT_EQ(*v, value) << c.value << " " << std::hex << cls.value;
            }
        }
    }
}

// Two attribute objects share the keyword PRULE, one per side. SetValue has to pick the object by
// the first field of the text, and refuse the text if that field names neither side.
TEST_F(ParaTabsRulesTest, RuleValuesGoToTheInstanceOfTheirSide)
{
    OvParaStyle para(ws);
    // Lookup by keyword yields the above instance; the below one can be reached here just by
    // walking the attribute list.
    auto* above = static_cast<OvPRuleAttr*>(para.FindAttribute(L"PRULE"));
    ASSERT_TRUE(above && above->IsAbove());
    OvPRuleAttr* below = nullptr;
    for (const auto& a : para.Attributes())
        if (a.get() != above && std::wstring(a->GetKeyword()) == L"PRULE") below = static_cast<OvPRuleAttr*>(a.get());
    ASSERT_NE(below, nullptr);
    // The side is compared with its case, so "Below" and "ABOVE" are refused like an empty or
    // unknown side.
    for (const wchar_t* refused : {L"Below:on:", L"", L":", L"ABOVE:on", L"center:on"})
        EXPECT_FALSE(para.SetValue(L"PRULE", refused)) << refused;
    // A refused text must leave both instances as they were, or a later ApplyAll would act on it.
    EXPECT_FALSE(above->IsPending() || below->IsPending());
    ASSERT_TRUE(para.SetValue(L"PRULE", L"below:on:"));
    EXPECT_TRUE(below->IsPending());
    EXPECT_FALSE(above->IsPending());
    ASSERT_TRUE(para.SetValue(L"PRULE", L"above:off"));
    EXPECT_TRUE(above->IsPending());
    // Setting the above side afterwards must not overwrite the text kept by the below instance.
    EXPECT_EQ(below->GetLastValue(), L"below:on:");
}

// SetValue accepts a malformed number, and ApplyAll throws when it reaches it. Attributes parsed
// before that point are already in the list, so a caller that catches the exception holds a partly
// filled list.
TEST_F(ParaTabsRulesTest, UnreadableNumbersThrowAfterTheFieldsBefore)
{
    using namespace ovattr;
    struct Case {
        const wchar_t* keyword;
        const wchar_t* value;
        size_t addedBefore;
    };
    // Counting attributes, not fields: above:on:1:2:none:w adds the switch, the stroke pair made
    // of 1 and 2, and the width, which is 3, before "w" fails. PTABS gives 0 although its first
    // stop is readable, because all stops go into one table attribute added at the end. "1.5"
    // fails at once since the keep field takes an integer.
    for (const Case& c : {Case{L"PRULE", L"above:on:x:", 1}, Case{L"PRULE", L"above:on:1:2:none:w", 3},
                          Case{L"SPANCOL", L"1:2:x", 2}, Case{L"PHYPHEN", L"1:5:2:2:3:zone", 5},
                          Case{L"PJUSTIFY", L"80:auto", 1}, Case{L"PKOPTIONS", L"1.5", 0},
                          Case{L"PTABS", L"on:l:36:.:|r:12pt", 0}}) {
        OvParaStyle para(ws);
        ASSERT_TRUE(para.SetValue(c.keyword, c.value)) << c.value;
        auto list = std::make_shared<AttributeBossList>();
        EXPECT_THROW(para.ApplyAll(list), std::bad_cast) << c.value;
        EXPECT_EQ(static_cast<size_t>(list->CountBossAttributes()), c.addedBefore) << c.value;
    }
}

// ---- Written, read into a new story: the same values

TEST_F(ParaTabsRulesTest, RoundTripKeepsEveryAppliedClass)
{
    using namespace ovattr;
    // Offsets follow from the text: "Plain" and its return fill 0 to 5, the second paragraph takes
    // 17 characters from 6 to 22, and the third takes 5 from 23. The first paragraph stays at the
    // defaults.
    UIDRef source = NewStory(L"Plain\rRuled and tabbed\rLast\r");
    ASSERT_EQ(TextCmds::ApplyAttributes(
                  source, 6, 17,
                  {{kTabStops, TabStopTable{{36, 0, L".", L"."}, {72, 3, L",", L""}, {90, 2, L".", L"-"}}},
                   {kRuleOn[0], true}, {kRuleStroke[0], IntPair{5, 1}}, {kRuleWidth[0], 2}, {kRuleWeight[0], 0.5},
                   {kRuleOffset[0], 3.0}, {kRuleLeft[0], 1.0}, {kRuleRight[0], 2.0}, {kRuleColor[0], UIDValue{red}},
                   {kRuleOn[1], true}, {kRuleWidth[1], 0}, {kRuleWeight[1], 4.0},
                   {kHyphenLastWord, true}, {kHyphenColumn, false}, {kHyphenZone, 18.5}, {kHyphenCaps, false},
                   {kShortestWord, int16_t(4)}, {kWordSpaceMin, 0.8}, {kWordSpaceMax, 1.5}, {kLetterSpaceMax, 0.1},
                   {kSingleWord, 2}, {kKeepWithNext, int16_t(2)}, {kKeepAllLines, true}, {kStartParagraph, 3},
                   {kSpanType, int16_t(1)}, {kSpanCount, int16_t(2)}, {kSpanSpaceBefore, 6.0}},
                  true),
              kSuccess);
    // Values that differ from both earlier paragraphs make sure a return to the defaults is
    // carried over too, not just the first change.
    ASSERT_EQ(TextCmds::ApplyAttributes(source, 23, 5, {{kKeepLines, true}, {kSpanOutsideGutter, 2.25}}, true),
              kSuccess);

    OvTextStyle writer(ws);
    kdmarkup::WriteStoryMarkup(writer, source, document, root);
    // Without this check a keyword that was never written could go unnoticed wherever the defaults
    // happen to match.
    for (const wchar_t* k : {L"PTABS", L"PRULE", L"PKOPTIONS", L"PHYPHEN", L"PJUSTIFY", L"SPANCOL"})
        EXPECT_FALSE(DataOf(root, k).empty()) << k;
    // The target starts empty and without applied attributes, so what is compared later comes from
    // the markup or the defaults.
    UIDRef target = NewStory(L"");
    OvTextStyle reader(ws);
    // The reader returns the keywords it did not take; CBOLD and CITALIC are tolerated, while a
    // refusal of a paragraph keyword fails the test.
    for (const std::wstring& refused : kdmarkup::ReadStoryMarkup(reader, target, root))
        EXPECT_TRUE(refused == L"CBOLD" || refused == L"CITALIC") << refused;

    // Rule color is set on the source but is absent here, as are tint, overprint and gap settings,
    // because applying a PRULE text does not restore them.
    const std::vector<ClassID> classes = {
        kTabStops,      kRuleOn[0],       kRuleStroke[0],   kRuleWidth[0],    kRuleWeight[0],     kRuleOffset[0],
        kRuleLeft[0],   kRuleRight[0],    kRuleOn[1],       kRuleStroke[1],   kRuleWidth[1],      kRuleWeight[1],
        kRuleOffset[1], kRuleLeft[1],     kRuleRight[1],    kKeepWithNext,    kKeepFirstLines,    kKeepLastLines,
        kKeepAllLines,  kStartParagraph,  kKeepLines,       kHyphenMode,      kShortestWord,      kMinBeforeLast,
        kMinAfterFirst, kHyphenLimit,     kHyphenZone,      kHyphenCaps,      kHyphenLastWord,    kHyphenColumn,
        kWordSpaceMin,  kWordSpaceDesired, kWordSpaceMax,   kLetterSpaceMin,  kLetterSpaceDesired, kLetterSpaceMax,
        kGlyphScaleMin, kGlyphScaleDesired, kGlyphScaleMax, kAutoLeading,     kSingleWord,        kSpanType,
        kSpanCount,     kSpanSpaceBefore, kSpanSpaceAfter,  kSpanInsideGutter, kSpanOutsideGutter};
    const Story* from = db->Get<Story>(source.uid);
    const Story* to = db->Get<Story>(target.uid);
    // Fatal, because the comparison below uses one index for both stories and means nothing if the
    // texts differ.
    ASSERT_EQ(to->WideText(), from->WideText());
    const ComposeScanner fromScanner(from), toScanner(to);
    // Going through every character, returns included, also catches attributes applied to a range
    // that is one too short or too long.
    for (int32_t i = 0; i < from->TextLength(); ++i) {
        auto a = fromScanner.QueryStyleAt(i), b = toScanner.QueryStyleAt(i);
        ASSERT_TRUE(a && b) << i;
        // A rule that is off is written "off" alone: its settings count only while it is on.
        auto ruleOff = [&](ClassID cls) {
            // Decides from the source story, index 0 being the above side and 1 the below side.
            // The switch itself is not among the details, so a rule wrongly turned on or off is
            // still reported.
            for (int side = 0; side < 2; ++side)
                for (ClassID detail : {kRuleStroke[side], kRuleWidth[side], kRuleWeight[side], kRuleOffset[side],
                                       kRuleLeft[side], kRuleRight[side]})
                    if (cls == detail) return !std::get<bool>(*a->Find(kRuleOn[side]));
            return false;
        };
        for (ClassID cls : classes) {
            if (ruleOff(cls)) continue;
            const AttrValue *va = a->Find(cls), *vb = b->Find(cls);
            ASSERT_TRUE(va && vb) << i << " " << std::hex << cls.value;
            // Looser than exact equality because fractions pass through decimal percentages, for
            // example 0.1 to 10 and back.
            if (std::holds_alternative<double>(*va) && std::holds_alternative<double>(*vb))
                EXPECT_NEAR(std::get<double>(*vb), std::get<double>(*va), 1e-9) << i << " " << std::hex << cls.value;
            else
                EXPECT_EQ(*vb, *va) << i << " " << std::hex << cls.value;
        }
    }
}

} // namespace paratabsrulestest
