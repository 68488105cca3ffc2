/*
 * Tests how text attributes of a story are written as KEYWORD=value instructions below a DOM
 * element, and how such values are turned back into host attributes. The writing tests build a
 * story with TextCmds, hand it to a style writer through OvTextSource and compare the instructions
 * in order. The reading tests offer text with SetValue and look at the AttributeBossList that an
 * Apply call fills. Writers remember what they last wrote, so positions must be visited in text
 * order, and a test that needs a clean state makes a new writer. The round trip tests join both
 * directions and compare two stories index by index.
 */
#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "attributes/OvCCPIStyleNameAttr.h"
#include "attributes/OvCharStyle.h"
#include "attributes/OvParaStyle.h"
#include "attributes/OvTextStyle.h"
#include "StoryMarkupWalk.h"
#include "TernMasterData.h"

#include "app/Session.h"
#include "model/ComposeScanner.h"
#include "model/FontFamily.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <map>
#include <iterator>
#include <typeinfo>

using namespace host;
XERCES_CPP_NAMESPACE_USE

namespace charparatest {

using kdmarkup::WideOf;

// The custom instruction definitions of the editorial server, as its master data gives them.
const std::map<int32_t, TernCustomPIData>& TestDefinitions()
{
    // Three definitions share one path apart from case, so a lookup has to choose among them. For
    // a style at Marks/Em the round trip test expects CPI=on:7: entry 3 has type 3, which is not
    // taken, and of the two that remain 7 comes before 9 in the map's key order. Changing an ID or
    // a type here changes that expected instruction.
    static const std::map<int32_t, TernCustomPIData> defs = [] {
        std::map<int32_t, TernCustomPIData> d;
        d.emplace(3, TernCustomPIData(3, 3, L"marks/em", L"", L"", L""));
        d.emplace(7, TernCustomPIData(7, 2, L"marks/em", L"", L"", L""));
        d.emplace(9, TernCustomPIData(9, 1, L"MARKS/EM", L"", L"", L""));
        return d;
    }();
    return defs;
}

// Gives each test its own session, database and DOM document, since googletest builds a new
// fixture object per test. Xerces and the definitions hook are set once for the whole suite
// instead.
class CharParaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Xerces must be initialised before the first DOM call, and SetUp already makes a
        // document, so this belongs to the suite and not to a single test.
        XMLPlatformUtils::Initialize();
        OvCCPIStyleNameAttr::SetDefinitionsForTesting(&TestDefinitions);
    }
    static void TearDownTestSuite()
    {
        // The hook is static state that would outlive the suite, so it is taken back here. Xerces
        // goes last, after each test has released its document.
        OvCCPIStyleNameAttr::SetDefinitionsForTesting(nullptr);
        XMLPlatformUtils::Terminate();
    }
    void SetUp() override
    {
        // Xerces takes zero-terminated XMLCh strings, hence the explicit 0 at the end of both
        // arrays.
        static const XMLCh ls[] = {u'L', u'S', 0};
        static const XMLCh storyName[] = {u's', u't', u'o', u'r', u'y', 0};
        // No namespace and no document type: the document starts with just a "story" root element,
        // to which tests add their parents.
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, storyName, nullptr);
        root = document->getDocumentElement();
        UIDRef doc = session.NewDocument(DocumentSetup{});
        // A fatal failure here skips the test body but not TearDown, which releases the document.
        // It has already been made at this point, so the release has something to act on.
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        ws = TextModel::GetWorkspace(db);
    }
    // Releasing the document frees its nodes too, so elements from NewParent are never deleted one
    // by one and must not be used after this.
    void TearDown() override { document->release(); }
    // Returns a reference to a new story holding the text. The checks are EXPECT because ASSERT
    // can't be used in a function that returns a value; if the command fails without setting uid,
    // the caller gets a reference with kInvalidUID. Empty text skips the insertion and leaves the
    // story for a reader to fill.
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
    // Adds the family to this test's database and returns its UID, which the tests need for
    // kFontUID values and can't use in another document.
    UID Font(const std::wstring& family)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::AddFontFamily(db, family, &uid), kSuccess);
        return uid;
    }
    // Makes a fresh element below the root. With one parent per case or position, the instructions
    // found there belong to that step alone.
    DOMElement* NewParent()
    {
        DOMElement* p = document->createElement(u"p");
        root->appendChild(p);
        return p;
    }
    // Members are built in this order and destroyed in reverse, so the home exists before the
    // session starts and outlasts it. Keep it above the session.
    terntest::TempHome home;
    Session session;
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    DOMDocument* document = nullptr;
    DOMElement* root = nullptr;
};

// A story of two runs, "aaaa" and "bbbb", with `first` and `second` on the level.
struct TwoRuns {
    AttributeSet first, second;
    bool paragraph = false;
};

// Same text, same styles, and the same complete-style values of every class these
// attributes apply (the paragraph border is written only) at every index. Written reals
// are "%.15g": equal to 15 digits.
void ExpectSameStyles(const Story* from, const Story* to)
{
    using namespace ovattr;
    // Fatal, because the loop below uses the length of `from` to index both stories; with a
    // shorter `to` it would ask for positions that don't exist.
    ASSERT_EQ(to->WideText(), from->WideText());
    // kGridFirstLine is left out because PALIGNOFL is accepted on reading but adds no attribute,
    // so its value can't be expected to come back.
    const std::vector<ClassID> classes = {
        kFontUID,       kFontStyle,       kPointSize,      kLeading,       kBaselineShift, kTracking,
        kKerningValue,  kKerningMethod,   kHorizontalScale, kVerticalScale, kAlignment,    kLeftIndent,
        kRightIndent,   kFirstLineIndent, kLastLineIndent, kSpaceAfter,    kSpaceBefore,   kDropCapChars,
        kDropCapLines,  kGridAlignment,   kBalanceLines};
    const ComposeScanner fromScanner(from), toScanner(to);
    for (int32_t i = 0; i < from->TextLength(); ++i) {
        // Styles are compared by UID, which works only because both stories live in the same
        // database.
        EXPECT_EQ(to->ParaStyleAt(i), from->ParaStyleAt(i)) << i;
        EXPECT_EQ(to->CharStyleAt(i), from->CharStyleAt(i)) << i;
        auto a = fromScanner.QueryStyleAt(i), b = toScanner.QueryStyleAt(i);
        ASSERT_TRUE(a && b) << i;
        for (ClassID cls : classes) {
            // Reals take the tolerant path, since scaling and printing can change the last digits:
            // a tracking of -0.025 is written as -25 and divided again on reading. If either side
            // holds no real, the exact comparison below decides.
            const double *da = a->Get<double>(cls), *db = b->Get<double>(cls);
            if (da && db) {
                EXPECT_NEAR(*db, *da, 1e-9) << i << " " << std::hex << cls.value;
                continue;
            }
            const AttrValue *va = a->Find(cls), *vb = b->Find(cls);
            // Wrapping both sides in an optional lets a value missing from both stories count as
            // equal, while one missing from a single side fails without a null pointer being
            // followed.
            EXPECT_EQ(vb ? std::optional<AttrValue>(*vb) : std::nullopt, va ? std::optional<AttrValue>(*va) : std::nullopt)
                << i << " " << std::hex << cls.value;
        }
    }
}

} // namespace charparatest

using namespace charparatest;

// ---- Write: a changed value is written, an unchanged one is not

TEST_F(CharParaTest, WritesChangedValuesOnly)
{
    // Used by the border case below; full blue is expected as #0000FF.
    UID blue = 0;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Blue", Color::RGB(0, 0, 1), &blue), kSuccess);
    // `first` goes on the paragraph at 0 and `second` on the one at 5. `written` lists the values
    // expected from both writes in order, without the keyword; a shorter list means that a write
    // added nothing.
    struct Case {
        const wchar_t* keyword;
        bool paragraph;
        AttributeSet first, second;
        std::vector<std::wstring> written;
    };
    using namespace ovattr;
    // The pairs fix the unit changes between host and markup. Scales are multiplied by 100 (0.5
    // gives 50), tracking and kerning by 1000 (-0.025 gives -25), and the baseline shift changes
    // sign (3 gives -3). Some numbers stand for "auto": -1 for leading, -9999 for scales, tracking
    // and kerning, and 100000000 for kerning as well.
    const std::vector<Case> cases = {
        {L"CFONTSIZE", false, {{kPointSize, 12.0}}, {{kPointSize, 37.5}}, {L"12", L"37.5"}},
        {L"CFONTSIZE", false, {{kPointSize, 12.0}}, {{kPointSize, 12.0}}, {L"12"}},
        {L"CLEADING", false, {{kLeading, -1.0}}, {{kLeading, 14.4}}, {L"auto", L"14.4"}},
        {L"CHSCALE", false, {{kHorizontalScale, 1.0}}, {{kHorizontalScale, -9999.0}}, {L"100", L"auto"}},
        {L"CVSCALE", false, {{kVerticalScale, 0.5}}, {{kVerticalScale, 0.5}}, {L"50"}},
        {L"CTRACKING", false, {{kTracking, -0.025}}, {{kTracking, -9999.0}}, {L"-25", L"auto"}},
        {L"CBLSHIFT", false, {{kBaselineShift, 3.0}}, {{kBaselineShift, 0.0}}, {L"-3", L"0"}},
        {L"CKERNING",
         false,
         {{kKerningValue, -0.04}, {kKerningMethod, kMetricsKerning}},
         {{kKerningValue, 100000000.0}, {kKerningMethod, kOpticalKerning}},
         {L"-40:metrics", L"auto:optical"}},
        {L"CKERNING",
         false,
         {{kKerningValue, -9999.0}, {kKerningMethod, ClassID(0x221)}},
         {{kKerningValue, 0.0}, {kKerningMethod, ClassID(0x221)}},
         {L"auto:metrics", L"0:metrics"}},
        {L"PALIGN", true, {{kAlignment, 4}}, {{kAlignment, 9}}, {L"justified left", L"default"}},
        {L"PLINDENT", true, {{kLeftIndent, 12.0}}, {{kLeftIndent, 12.0}}, {L"12"}},
        {L"PRINDENT", true, {{kRightIndent, 0.0}}, {{kRightIndent, -3.5}}, {L"0", L"-3.5"}},
        {L"PFLINDENT", true, {{kFirstLineIndent, 6.0}}, {{kFirstLineIndent, 1e20}}, {L"6", L"1e+20"}},
        {L"PLLINDENT", true, {{kLastLineIndent, 2.0}}, {{kLastLineIndent, 3.0}}, {L"2", L"3"}},
        {L"PSAFTER", true, {{kSpaceAfter, 4.0}}, {{kSpaceAfter, 4.0}}, {L"4"}},
        {L"PSBEFORE", true, {{kSpaceBefore, 0.1}}, {{kSpaceBefore, 0.2}}, {L"0.1", L"0.2"}},
        {L"PDCCHARS", true, {{kDropCapChars, int16_t(3)}}, {{kDropCapChars, int16_t(-1)}}, {L"3", L"-1"}},
        {L"PDCLINES", true, {{kDropCapLines, int16_t(2)}}, {{kDropCapLines, int16_t(2)}}, {L"2"}},
        {L"PALIGNBLINE", true, {{kGridAlignment, 1}}, {{kGridAlignment, 2}}, {L"on", L"off"}},
        {L"PALIGNOFL", true, {{kGridFirstLine, true}}, {{kGridFirstLine, false}}, {L"on", L"off"}},
        {L"PBLINE", true, {{kBalanceLines, 1}}, {{kBalanceLines, 0}}, {L"on", L"off"}},
        // Border on with a swatch, then off: switching off is never written.
        {L"PBorderColor",
         true,
         {{kParaBorderOn, true}, {kParaBorderColor, UIDValue{blue}}},
         {{kParaBorderOn, false}, {kParaBorderColor, UIDValue{blue}}},
         {L"#0000FF"}},
        // Border on without a swatch writes nothing.
        {L"PBorderColor", true, {{kParaBorderOn, true}}, {{kParaBorderOn, true}}, {}},
    };
    for (const Case& c : cases) {
        // Each half is four letters and a return, five characters, so the second paragraph starts
        // at 5 and the two ranges below meet without overlapping.
        UIDRef story = NewStory(L"aaaa\rbbbb\r");
        ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 5, c.first, c.paragraph), kSuccess);
        ASSERT_EQ(TextCmds::ApplyAttributes(story, 5, 5, c.second, c.paragraph), kSuccess);
        OvFontUsedList fonts;
        // New style objects for each case, so that no value remembered from the case before can
        // suppress the first write.
        OvParaStyle para(ws);
        OvCharStyle chars(fonts, ws);
        // The cast gives both branches the common type OvStyle&; without it the conditional would
        // have two different class types and no reference to bind to.
        OvStyle& level = c.paragraph ? static_cast<OvStyle&>(para) : chars;
        level.SetAttributeSource(std::make_shared<OvTextSource>(story));
        OvAttributes* attr = level.FindAttribute(c.keyword);
        ASSERT_NE(attr, nullptr) << c.keyword;
        DOMElement* parent = NewParent();
        // Both writes go through the same attribute object, in this order, because the second is
        // judged against the first. With 12.0 at both positions the call at 5 adds nothing and
        // only "12" is expected; with 37.5 at the second, both values are.
        attr->Write(0, document, parent);
        attr->Write(5, document, parent);
        std::vector<std::wstring> expected;
        for (const auto& v : c.written) expected.push_back(std::wstring(c.keyword) + L"=" + v);
        EXPECT_EQ(kdmarkup::InstructionsOf(parent), expected) << c.keyword;
    }
}

// Checks which of the style name, family, face and flag instructions appear at four consecutive
// runs when only one of their sources changes at a time.
TEST_F(CharParaTest, StyleNamesFaceAndFlagsAreWrittenTogether)
{
    const UID serif = Font(L"DejaVu Serif"), sans = Font(L"DejaVu Sans");
    UID heads = 0, sports = 0, title = 0, body = 0;
    // Sports lies inside Heads and Title inside Sports, so the style has a path of three parts for
    // StylePath to build.
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Heads", 0, &heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Sports", heads, &sports), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Title", {}, 0, sports, &title), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {}, 0, 0, &body), kSuccess);
    UIDRef story = NewStory(L"aaaa bbbb cccc dddd\r");
    using namespace ovattr;
    // The story has 20 characters with the return. The local values overlap on purpose: Book
    // covers all of it, Bold Italic replaces it in 5 to 9, and the second family starts at 10,
    // where the face is Book again.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 20, {{kFontUID, UIDValue{serif}}, {kFontStyle, std::wstring(L"Book")}}),
              kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 5, 5, {{kFontStyle, std::wstring(L"Bold Italic")}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 10, 10, {{kFontUID, UIDValue{sans}}}), kSuccess);
    // Title covers 15 to 18 and brings no values of its own. The local family and face stay in
    // force below it, which is why the last expected row still names DejaVu Sans and Book.
    ASSERT_EQ(TextCmds::ApplyStyle(story, 15, 4, title, false), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 20, body, true), kSuccess);

    // The path is for character styles: groups are joined by slashes, the root style gives [None],
    // and a paragraph style gives an empty string. The CSTYLENAME instruction expected further
    // down carries the bare name Title and not this path.
    EXPECT_EQ(OvCCPIStyleNameAttr::StylePath(db, title), L"Heads/Sports/Title");
    EXPECT_EQ(OvCCPIStyleNameAttr::StylePath(db, ws->RootCharStyle()), L"[None]");
    EXPECT_EQ(OvCCPIStyleNameAttr::StylePath(db, body), L"");

    OvTextStyle writer(ws);
    writer.SetAttributeSource(std::make_shared<OvTextSource>(story));
    // Clears the remembered values before the first position, so that the first row can expect
    // each named instruction.
    writer.ResetAll();
    std::vector<std::vector<std::wstring>> written;
    // The starts of the four runs, in text order. One writer serves them all, and each row depends
    // on what the rows before it left behind.
    for (int32_t pos : {0, 5, 10, 15}) {
        DOMElement* parent = NewParent();
        // The story is a single paragraph, so paragraph instructions belong to its start only, and
        // they come before the character ones.
        if (pos == 0) writer.WriteParagraph(pos, document, parent);
        writer.WriteCharacter(pos, document, parent);
        written.push_back(kdmarkup::InstructionsOf(parent));
    }
    const std::vector<std::vector<std::wstring>> expected = {
        {L"PSTYLENAME=Body", L"CSTYLENAME=[None]", L"CFONTFACE=DejaVu Serif", L"CBOLD=off", L"CITALIC=off",
         L"CFONTSTYLE=Book"},
        // Only the face changed: the family goes with it; the flags change.
        {L"CFONTFACE=DejaVu Serif", L"CBOLD=on", L"CITALIC=on", L"CFONTSTYLE=Bold Italic"},
        // Only the family changed: the face goes with it.
        {L"CFONTFACE=DejaVu Sans", L"CBOLD=off", L"CITALIC=off", L"CFONTSTYLE=Book"},
        // A new character style writes every value again, the flags only when they change.
        {L"CSTYLENAME=Title", L"CFONTFACE=DejaVu Sans", L"CFONTSTYLE=Book"},
    };
    // The numeric attributes of the defaults are written too: compare the named ones only.
    for (size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::wstring> named;
        // rfind with position 0 can match only at the start of the string, so it serves as a
        // "starts with" test.
        for (const auto& w : written[i])
            if (w.rfind(L"PSTYLENAME", 0) == 0 || w.rfind(L"CSTYLENAME", 0) == 0 || w.rfind(L"CFONTFACE", 0) == 0 ||
                w.rfind(L"CFONTSTYLE", 0) == 0 || w.rfind(L"CBOLD", 0) == 0 || w.rfind(L"CITALIC", 0) == 0)
                named.push_back(w);
        EXPECT_EQ(named, expected[i]) << i;
    }
}

// Takes every instruction as "TARGET=data" lines per parent; with `records`, it also records
// them as its records (the lines themselves).
class LineSink : public OvInstructionSink {
public:
    // With `records` false the sink refuses to record, so a writer using it has nothing to replay
    // and must read each position. That makes it the reference for the memo test.
    explicit LineSink(bool records) : mRecords(records) {}
    bool AppendInstruction(DOMNode* parent, const std::wstring& target, const std::wstring& data) override
    {
        const std::wstring line = target + L"=" + data + L"\n";
        // Copies the raw wchar_t storage, zero bytes included, so the length is passed explicitly.
        // The bytes are only compared with others made in the same run, so their order and width
        // don't matter.
        const std::string bytes(reinterpret_cast<const char*>(line.data()), line.size() * sizeof(wchar_t));
        lines[parent] += bytes;
        // While recording, the same bytes go to the parent and into the record. Replaying the
        // record therefore adds exactly what the first write added.
        if (mRecording) mRecord += bytes;
        return true;
    }
    // Starts with an empty record, which also drops whatever the swap in StopRecording left in
    // mRecord. The return value tells the writer whether recording takes place.
    bool StartRecording(const DOMNode*) override
    {
        mRecording = mRecords;
        mRecord.clear();
        return mRecords;
    }
    bool StopRecording(std::string& record) override
    {
        mRecording = false;
        // The swap hands the bytes over without a copy; mRecord then holds the caller's old string
        // until the next StartRecording clears it.
        record.swap(mRecord);
        return mRecords;
    }
    // The record names no parent, so instructions recorded below one element can be added below
    // another, as happens when a later story repeats the same text styles.
    bool AppendRecord(DOMNode* parent, const std::string& record) override
    {
        lines[parent] += record;
        return mRecords;
    }
    // Keyed by node address. This is unambiguous because the fixture's document keeps its elements
    // until TearDown, so no address is used twice within a test.
    std::map<const DOMNode*, std::string> lines;

private:
    bool mRecords, mRecording = false;
    std::string mRecord;
};

// Positions met again (the same styles from the same state) are written from the memo: the
// same instructions as a writer that reads every position, story after story, also where a
// story's start depends on the one before (CBOLD and CITALIC outlive a reset) and for
// numbered paragraphs, whose numbers are read anew.
TEST_F(CharParaTest, PositionsWrittenFromTheMemoMatchThoseRead)
{
    using namespace ovattr;
    UID body = 0, emphasis = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {{kPointSize, 11.0}}, 0, 0, &body), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Emphasis", {{kFontStyle, std::wstring(L"Bold")}}, 0, 0, &emphasis),
              kSuccess);
    // Text, its character style run (start, length; none when 0), each paragraph's list
    // type (none set when -1). A numbered paragraph after a paragraph of list type 0 meets
    // the same state as the first one of another story, with another number.
    struct Case {
        std::wstring text;
        int32_t emphasisStart, emphasisLength;
        std::vector<int32_t> listTypes;
    };
    // The first story appears four times, twice in a row and then after others, so the same
    // positions are reached from different earlier states. Its emphasis (6, 4) covers "beta"; in
    // "Ends bold" the range (5, 4) covers "bold".
    const Case cases[] = {
        {L"Alpha beta\rGamma\r", 6, 4, {}},  {L"Alpha beta\rGamma\r", 6, 4, {}}, {L"Ends bold\r", 5, 4, {}},
        {L"Alpha beta\rGamma\r", 6, 4, {}},  {L"One\rTwo\rThree\r", 0, 0, {2, 2, 2}}, {L"Plain\rOne\r", 0, 0, {0, 2}},
        {L"One\rPlain\rTwo\r", 0, 0, {2, 0, 2}}, {L"Dot\rDot\r", 0, 0, {1, 1}},  {L"Alpha beta\rGamma\r", 6, 4, {}},
    };
    std::vector<UIDRef> stories;
    for (const Case& c : cases) {
        const UIDRef story = NewStory(c.text);
        const int32_t length = static_cast<int32_t>(c.text.size());
        ASSERT_EQ(TextCmds::ApplyStyle(story, 0, length, body, true), kSuccess);
        if (c.emphasisLength > 0)
            ASSERT_EQ(TextCmds::ApplyStyle(story, c.emphasisStart, c.emphasisLength, emphasis, false), kSuccess);
        int32_t start = 0;
        for (int32_t listType : c.listTypes) {
            // A paragraph runs up to and including its return: in "One\rTwo\rThree\r" the first is
            // 0 to 4 and the next starts at 4. The search always finds a return, since no case
            // lists more types than its text has paragraphs.
            const int32_t end = static_cast<int32_t>(c.text.find(L'\r', static_cast<size_t>(start))) + 1;
            const AttributeSet list = {{kTextAttrListTypeBoss, listType}};
            if (listType >= 0)
                ASSERT_EQ(TextCmds::ApplyAttributes(story, start, end - start, list, true), kSuccess);
            start = end;
        }
        stories.push_back(story);
    }
    // Declared before the writers that hold pointers to them, so the sinks are destroyed after
    // those writers. Despite its name, `reader` also writes markup; it is the one that reads each
    // position from the story.
    LineSink readSink(false), memoSink(true);
    OvTextStyle reader(ws), memo(ws);
    reader.SetInstructionSink(&readSink);
    memo.SetInstructionSink(&memoSink);
    // Both writers live through all stories and both rounds, and they must get the stories in the
    // same order, because some state passes from one story to the next. In the second round the
    // memo meets the stories again.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < stories.size(); ++i) {
            DOMElement* read = NewParent();
            DOMElement* fromMemo = NewParent();
            kdmarkup::WriteStoryMarkup(reader, stories[i], document, read, true);
            kdmarkup::WriteStoryMarkup(memo, stories[i], document, fromMemo, true);
            EXPECT_EQ(memoSink.lines[fromMemo], readSink.lines[read]) << "story " << i << ", round " << round;
            // Two empty outputs would be equal too, so this makes sure that the comparison had
            // something to compare.
            EXPECT_FALSE(readSink.lines[read].empty());
        }
    EXPECT_EQ(reader.PositionsReused(), 0);
    // More reuses than records means that records served more than once on average, so the
    // equality above really covers replayed positions.
    EXPECT_GT(memo.PositionsReused(), memo.PositionsRecorded());
}

// Needs neither database nor DOM, so it stands outside the fixture and passes its own definitions
// to FindDefinition.
TEST(CharParaCpiTest, DefinitionMatchIgnoresCaseAndTakesTypesOneAndTwo)
{
    std::map<int32_t, TernCustomPIData> defs;
    // Entries 3, 7 and 9 all fit the first path when case is ignored. Entry 3 is passed over for
    // its type, and 7 wins over 9, although only 9 has type 1: the lower key decides, not the
    // lower type.
    defs.emplace(3, TernCustomPIData(3, 3, L"heads/sports/title", L"", L"", L""));
    defs.emplace(7, TernCustomPIData(7, 2, L"heads/sports/title", L"", L"", L""));
    defs.emplace(9, TernCustomPIData(9, 1, L"HEADS/SPORTS/TITLE", L"", L"", L""));
    defs.emplace(11, TernCustomPIData(11, 1, L"marks/em", L"", L"", L""));
    EXPECT_EQ(OvCCPIStyleNameAttr::FindDefinition(L"Heads/Sports/Title", defs), 7);
    EXPECT_EQ(OvCCPIStyleNameAttr::FindDefinition(L"Marks/Em", defs), 11);
    // The whole path has to match; the tail Sports/Title of an existing path finds nothing. An
    // empty map gives nullopt as well.
    EXPECT_EQ(OvCCPIStyleNameAttr::FindDefinition(L"Sports/Title", defs), std::nullopt);
    EXPECT_EQ(OvCCPIStyleNameAttr::FindDefinition(L"Title", {}), std::nullopt);
}

// ---- Apply: an offered value into host attribute values

TEST_F(CharParaTest, AppliesOfferedValues)
{
    using namespace ovattr;
    struct Case {
        const wchar_t* keyword;
        const wchar_t* value;
        AttributeSet expected;
    };
    // Reading undoes the unit changes: 50 becomes a scale of 0.5 and -25 a tracking of -0.025.
    // Words are case sensitive and unknown ones fall back: "Left" gives alignment 7, "12:OPTICAL"
    // metrics kerning. Kerning skips empty parts, so "::12::optical:x" uses 12 and optical and
    // ignores the rest. Drop cap counts are cut to 16 bits: 70000 - 65536 = 4464.
    const std::vector<Case> cases = {
        {L"CFONTSIZE", L" 37.5 ", {{kPointSize, 37.5}}},
        {L"CFONTSIZE", L"1e1", {{kPointSize, 10.0}}},
        {L"CLEADING", L"auto", {{kLeading, -1.0}}},
        {L"CLEADING", L"14", {{kLeading, 14.0}}},
        {L"CHSCALE", L"auto", {{kHorizontalScale, -9999.0}}},
        {L"CHSCALE", L"100", {{kHorizontalScale, 1.0}}},
        {L"CVSCALE", L"50", {{kVerticalScale, 0.5}}},
        {L"CTRACKING", L"-25", {{kTracking, -0.025}}},
        {L"CTRACKING", L"auto", {{kTracking, -9999.0}}},
        {L"CBLSHIFT", L"-3", {{kBaselineShift, 3.0}}},
        {L"CKERNING", L"auto", {{kKerningValue, 100000000.0}, {kKerningMethod, kMetricsKerning}}},
        {L"CKERNING", L"auto:optical", {{kKerningValue, 100000000.0}, {kKerningMethod, kOpticalKerning}}},
        {L"CKERNING", L"-40:metrics", {{kKerningValue, -0.04}, {kKerningMethod, kMetricsKerning}}},
        {L"CKERNING", L"12:OPTICAL", {{kKerningValue, 0.012}, {kKerningMethod, kMetricsKerning}}},
        {L"CKERNING", L"::12::optical:x", {{kKerningValue, 0.012}, {kKerningMethod, kOpticalKerning}}},
        {L"CFONTSTYLE", L"Bold Italic", {{kFontStyle, std::wstring(L"Bold Italic")}}},
        {L"PALIGN", L"justified center", {{kAlignment, 5}}},
        {L"PALIGN", L"Left", {{kAlignment, 7}}},
        {L"PALIGN", L"default", {{kAlignment, 7}}},
        {L"PALIGNBLINE", L"on", {{kGridAlignment, 1}}},
        {L"PALIGNBLINE", L"ON", {{kGridAlignment, 0}}},
        {L"PALIGNOFL", L"on", {}},
        {L"PBLINE", L"yes", {{kBalanceLines, 2}}},
        {L"PBLINE", L"off", {{kBalanceLines, 0}}},
        {L"PDCCHARS", L"70000", {{kDropCapChars, int16_t(4464)}}},
        {L"PDCCHARS", L"-1", {{kDropCapChars, int16_t(-1)}}},
        {L"PDCLINES", L" 3 ", {{kDropCapLines, int16_t(3)}}},
        {L"PLINDENT", L" 12 ", {{kLeftIndent, 12.0}}},
        {L"PRINDENT", L"-3.5", {{kRightIndent, -3.5}}},
        {L"PFLINDENT", L"6", {{kFirstLineIndent, 6.0}}},
        {L"PLLINDENT", L"2", {{kLastLineIndent, 2.0}}},
        {L"PSAFTER", L"4", {{kSpaceAfter, 4.0}}},
        {L"PSBEFORE", L"0.1", {{kSpaceBefore, 0.1}}},
        // Written only: accepted and never applied.
        {L"PBorderColor", L"#0000FF", {}},
        {L"PSTYLENAME", L"Body", {}},
        {L"CSTYLENAME", L"Em", {}},
        {L"CPI", L"on:7", {}},
    };
    for (const Case& c : cases) {
        // A new reader per case, as offered values stay in it until applied and would otherwise
        // mix with the next case.
        OvTextStyle reader(ws);
        ASSERT_TRUE(reader.SetValue(c.keyword, c.value)) << c.keyword;
        auto paraList = std::make_shared<AttributeBossList>();
        auto charList = std::make_shared<AttributeBossList>();
        reader.ApplyParagraph(paraList);
        reader.ApplyCharacter(charList);
        // Both levels are applied and their results merged, so an attribute that turns up on
        // either level without being expected fails the comparison.
        AttributeSet got = paraList->Attributes();
        got.insert(charList->Attributes().begin(), charList->Attributes().end());
        EXPECT_EQ(got, c.expected) << c.keyword << " " << c.value;
    }
}

// Numbers are parsed only when applied: SetValue accepts any text for a known keyword, and the bad
// cast comes out of the Apply call.
TEST_F(CharParaTest, UnreadableNumbersRaiseBadCast)
{
    struct Case {
        const wchar_t *keyword, *value;
    };
    // Spaces around a number are allowed elsewhere in these tests, but "auto" must match exactly,
    // so " auto" and "Auto" are treated as numbers and fail. In "::optical" the first part that
    // isn't empty is no number. 2147483648 is one more than a 32-bit integer holds, whereas 70000
    // fits and is only cut afterwards.
    for (const Case& c : {Case{L"CFONTSIZE", L"auto"}, Case{L"CFONTSIZE", L"12pt"}, Case{L"CFONTSIZE", L"1,5"},
                          Case{L"CFONTSIZE", L""}, Case{L"CBLSHIFT", L"auto"}, Case{L"CLEADING", L"Auto"},
                          Case{L"CLEADING", L" auto"}, Case{L"CKERNING", L"::optical"}, Case{L"CKERNING", L""},
                          Case{L"CHSCALE", L"AUTO"}, Case{L"PDCCHARS", L"3.5"}, Case{L"PDCLINES", L"2147483648"},
                          Case{L"PLINDENT", L"12pt"}, Case{L"PSAFTER", L" "}}) {
        OvTextStyle reader(ws);
        ASSERT_TRUE(reader.SetValue(c.keyword, c.value)) << c.keyword;
        auto list = std::make_shared<AttributeBossList>();
        // Paragraph keywords start with P and character keywords with C, and each must go through
        // the Apply call of its own level, or nothing would be parsed and nothing thrown.
        const bool paragraph = c.keyword[0] == L'P';
        if (paragraph)
            EXPECT_THROW(reader.ApplyParagraph(list), std::bad_cast) << c.keyword << " " << c.value;
        else
            EXPECT_THROW(reader.ApplyCharacter(list), std::bad_cast) << c.keyword << " " << c.value;
        // The exception must leave the list untouched, with no half-made attribute for a caller to
        // apply.
        EXPECT_EQ(list->CountBossAttributes(), 0) << c.keyword;
    }
    // The host makes no object through an interface of another kind than the class holds
    // (a real for a boolean class): nothing is added. A value the interface cannot take is
    // a bad cast.
    AttributeBossList list;
    OvAddAttr(list, ovattr::kGridFirstLine, IID_ITEXTATTRREALNUMBER, 1.5);
    EXPECT_EQ(list.CountBossAttributes(), 0);
    EXPECT_THROW(OvAddAttr(list, ovattr::kGridFirstLine, IID_ITEXTATTRBOOLEAN, 1.5), std::bad_cast);
    EXPECT_EQ(list.CountBossAttributes(), 0);
    // The matching class, interface and value do add one attribute, which shows that the zero
    // counts above come from the mismatches.
    OvAddAttr(list, ovattr::kGridFirstLine, IID_ITEXTATTRBOOLEAN, true);
    EXPECT_EQ(list.CountBossAttributes(), 1);
}

// The sign is turned once on writing and once on reading: 3.0 in the host becomes -3 in the markup
// and 3.0 again. Changing only one side would move raised text below the line or the reverse, so
// both have to change together.
TEST_F(CharParaTest, BaselineShiftKeepsItsSignOverARoundTrip)
{
    UIDRef story = NewStory(L"x\r");
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 1, {{ovattr::kBaselineShift, 3.0}}), kSuccess);
    OvFontUsedList fonts;
    OvCharStyle writer(fonts, ws);
    writer.SetAttributeSource(std::make_shared<OvTextSource>(story));
    DOMElement* parent = NewParent();
    writer.FindAttribute(L"CBLSHIFT")->Write(0, document, parent);
    ASSERT_EQ(kdmarkup::InstructionsOf(parent), std::vector<std::wstring>{L"CBLSHIFT=-3"});
    // A separate object does the reading, so the value can come only from the offered text and not
    // from what the writer remembers.
    OvCharStyle reader(fonts, ws);
    ASSERT_TRUE(reader.SetValue(L"CBLSHIFT", L"-3"));
    auto list = std::make_shared<AttributeBossList>();
    reader.ApplyAll(list);
    EXPECT_EQ(*list->QueryByClassID(ovattr::kBaselineShift), AttrValue(3.0));
}

// ---- Fonts on reading

TEST_F(CharParaTest, FontFamilyIsFoundAddedOrSubstituted)
{
    const UID serifBefore = TextModel::FindFontFamily(db, L"DejaVu Serif");
    struct Case {
        const wchar_t *family, *face;
        const wchar_t *appliedFamily, *appliedFace;
    };
    // The cases cover the ways a family is resolved. An installed one is used as it is. Foo is not
    // installed, but its used font entry leads to DejaVu Sans. Nofont has neither, so a family of
    // that name is added.
    for (const Case& c : {Case{L"DejaVu Serif", L"Bold", L"DejaVu Serif", L"Bold"},
                          Case{L"Foo", L"Bold", L"DejaVu Sans", L"Bold"},
                          Case{L"Nofont", L"Regular", L"Nofont", L"Regular"},
                          // A face the family lacks stays as offered; the family is installed.
                          Case{L"DejaVu Sans", L"Nosuchface", L"DejaVu Sans", L"Nosuchface"}}) {
        session.SetFrontDocument(db);
        OvTextStyle reader(ws);
        // The entry is recorded for the pair Foo and Bold with a PostScript name. The other cases
        // offer different pairs, so it has no effect on them.
        reader.AddUsedFont(L"Foo", L"Bold", L"DejaVuSans-Bold");
        ASSERT_TRUE(reader.SetValue(L"CFONTFACE", c.family));
        ASSERT_TRUE(reader.SetValue(L"CFONTSTYLE", c.face));
        // Family and face are both offered before applying, because the used font entry above is
        // recorded under the two together.
        auto list = std::make_shared<AttributeBossList>();
        reader.ApplyCharacter(list);
        const AttrValue* uid = list->QueryByClassID(ovattr::kFontUID);
        ASSERT_NE(uid, nullptr) << c.family;
        const UID family = std::get<UIDValue>(*uid).uid;
        ASSERT_NE(family, kInvalidUID) << c.family;
        // The lookup runs after applying, so for Nofont it succeeds only if reading has added the
        // family to the database.
        EXPECT_EQ(family, TextModel::FindFontFamily(db, c.appliedFamily)) << c.family;
        EXPECT_EQ(db->Get<FontFamily>(family)->GetName(), c.appliedFamily);
        EXPECT_EQ(*list->QueryByClassID(ovattr::kFontStyle), AttrValue(std::wstring(c.appliedFace))) << c.family;
    }
    (void)serifBefore;
    // An empty family adds no font attribute.
    OvTextStyle reader(ws);
    ASSERT_TRUE(reader.SetValue(L"CFONTFACE", L""));
    auto list = std::make_shared<AttributeBossList>();
    reader.ApplyCharacter(list);
    EXPECT_EQ(list->QueryByClassID(ovattr::kFontUID), nullptr);
}

// ---- Every keyword of these attributes: written, read into a new story, the same values

TEST_F(CharParaTest, RoundTripKeepsEveryAppliedClass)
{
    using namespace ovattr;
    const UID serif = Font(L"DejaVu Serif"), sans = Font(L"DejaVu Sans");
    UID body = 0, head = 0, em = 0;
    // Body sets each class that ExpectSameStyles compares, so none of them depends on the
    // document's defaults. A class added to that list should get a value here too.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body",
                                 {{kFontUID, UIDValue{serif}}, {kFontStyle, std::wstring(L"Book")},
                                  {kPointSize, 12.0}, {kLeading, -1.0}, {kAlignment, 0}, {kLeftIndent, 0.0},
                                  {kRightIndent, 0.0}, {kFirstLineIndent, 0.0}, {kLastLineIndent, 0.0},
                                  {kSpaceAfter, 0.0}, {kSpaceBefore, 0.0}, {kDropCapChars, int16_t(0)},
                                  {kDropCapLines, int16_t(0)}, {kGridAlignment, 0}, {kBalanceLines, 0},
                                  {kBaselineShift, 0.0}, {kTracking, 0.0}, {kKerningValue, 0.0},
                                  {kKerningMethod, kMetricsKerning}, {kHorizontalScale, 1.0},
                                  {kVerticalScale, 1.0}},
                                 0, 0, &body),
              kSuccess);
    // Based on Body and changing only some of its values, so the comparison also covers values
    // that reach the text through the parent style.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Head",
                                 {{kFontUID, UIDValue{sans}}, {kFontStyle, std::wstring(L"Bold")}, {kPointSize, 14.0},
                                  {kAlignment, 1}, {kSpaceBefore, 6.0}, {kDropCapChars, int16_t(1)},
                                  {kDropCapLines, int16_t(2)}, {kGridAlignment, 1}, {kBalanceLines, 2},
                                  {kLeading, 16.5}},
                                 body, 0, &head),
              kSuccess);
    UID marks = 0;
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Marks", 0, &marks), kSuccess);
    // In the group Marks this style has the path Marks/Em, which matches the test definitions
    // without regard to case and leads to the CPI=on:7 expected below.
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Em", {{kFontStyle, std::wstring(L"Bold Italic")}}, 0, marks, &em),
              kSuccess);
    UIDRef source = NewStory(L"One\rTwo big\rHead\r");
    // The text has paragraphs of 4, 8 and 5 characters. Body covers the first two (0 to 11), Head
    // the third (12 to 16), and Em the word "big" at 8 to 10.
    ASSERT_EQ(TextCmds::ApplyStyle(source, 0, 12, body, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(source, 12, 5, head, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(source, 8, 3, em, false), kSuccess);
    // Local values on "Two" (4 to 6), right before the Em run. They include two of the numbers
    // written as "auto", which must come back as the same host values. The paragraph values below
    // cover the whole second paragraph, 4 to 11.
    ASSERT_EQ(TextCmds::ApplyAttributes(source, 4, 3,
                                        {{kBaselineShift, 2.5}, {kTracking, -0.025}, {kHorizontalScale, 0.9},
                                         {kVerticalScale, -9999.0}, {kKerningValue, 100000000.0},
                                         {kKerningMethod, kOpticalKerning}, {kPointSize, 9.5}}),
              kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(source, 4, 8, {{kLeftIndent, 12.0}, {kRightIndent, 3.0},
                                                       {kFirstLineIndent, -6.0}, {kLastLineIndent, 1.5},
                                                       {kSpaceAfter, 2.0}, {kAlignment, 6}},
                                        true),
              kSuccess);

    OvTextStyle writer(ws);
    kdmarkup::WriteStoryMarkup(writer, source, document, root);
    // Every keyword of these attributes was written at least once.
    std::wstring all;
    for (const auto& w : kdmarkup::InstructionsOf(root)) all += w + L"\n";
    // The equals sign keeps a keyword from being found inside a longer one: without it PALIGN
    // would also match PALIGNBLINE.
    for (const wchar_t* k : {L"PSTYLENAME=", L"PALIGN=", L"PLINDENT=", L"PRINDENT=", L"PFLINDENT=", L"PLLINDENT=",
                             L"PSAFTER=", L"PSBEFORE=", L"PDCCHARS=", L"PDCLINES=", L"PALIGNBLINE=", L"PBLINE=",
                             L"CSTYLENAME=", L"CFONTFACE=", L"CBOLD=", L"CITALIC=", L"CFONTSTYLE=", L"CFONTSIZE=",
                             L"CLEADING=", L"CBLSHIFT=", L"CTRACKING=", L"CKERNING=", L"CHSCALE=", L"CVSCALE=",
                             L"CPI=off", L"CPI=on:7"})
        EXPECT_NE(all.find(k), std::wstring::npos) << k;

    // Read into a new story: the bold and italic flags are taken by no attribute.
    UIDRef target = NewStory(L"");
    OvTextStyle reader(ws);
    // ReadStoryMarkup fills the empty target, text included, and returns the keywords that no
    // attribute took. CBOLD and CITALIC are expected among them, as the face already carries that
    // information; any other refusal is a failure.
    for (const std::wstring& refused : kdmarkup::ReadStoryMarkup(reader, target, root))
        EXPECT_TRUE(refused == L"CBOLD" || refused == L"CITALIC") << refused;
    Story* from = db->Get<Story>(source.uid);
    Story* to = db->Get<Story>(target.uid);
    // The style names add no attributes themselves, yet the comparison checks the styles at each
    // index, so they have to come back as applied styles and not just as equal values.
    ExpectSameStyles(from, to);
}

// ---- Instruction data XML cannot carry

TEST_F(CharParaTest, StyleNameWithInstructionEndIsNotWritten)
{
    // In XML the characters ?> end a processing instruction, so data containing them can't be
    // written as one. Write reports this by returning false and must leave the parent without any
    // instruction.
    UID bad = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"a?>b", {}, 0, 0, &bad), kSuccess);
    UIDRef story = NewStory(L"x\r");
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 2, bad, true), kSuccess);
    OvParaStyle para(ws);
    para.SetAttributeSource(std::make_shared<OvTextSource>(story));
    DOMElement* parent = NewParent();
    EXPECT_FALSE(para.FindAttribute(L"PSTYLENAME")->Write(0, document, parent));
    EXPECT_TRUE(kdmarkup::InstructionsOf(parent).empty());
}

// ---- The fixture story: written markup against a hand-made sample, read back

TEST_F(CharParaTest, FixtureStoryMatchesTheSampleAndReadsBack)
{
    using namespace ovattr;
    const UID serif = Font(L"DejaVu Serif"), sans = Font(L"DejaVu Sans");
    UID heads = 0, marks = 0, body = 0, head = 0, em = 0;
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", 0, &heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Marks", 0, &marks), kSuccess);
    // Body sets only font, face and size here, so the other values in the markup come from the
    // document defaults. A change in those defaults changes the sample file too.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body",
                                 {{kFontUID, UIDValue{serif}}, {kFontStyle, std::wstring(L"Book")}, {kPointSize, 12.0}},
                                 0, 0, &body),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Head",
                                 {{kFontUID, UIDValue{sans}}, {kFontStyle, std::wstring(L"Bold")}, {kPointSize, 14.0},
                                  {kAlignment, 1}},
                                 0, heads, &head),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Em", {{kFontStyle, std::wstring(L"Bold Italic")}}, 0, marks, &em),
              kSuccess);
    UIDRef source = NewStory(L"First line\rSecond word here\rHeading\r");
    // The paragraphs take 11, 17 and 8 characters, so Body covers 0 to 27 and Head 28 to 35. Em
    // starts at 11 + 7 = 18 and covers "word".
    ASSERT_EQ(TextCmds::ApplyStyle(source, 0, 28, body, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(source, 28, 8, head, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(source, 18, 4, em, false), kSuccess);

    DOMElement* story = root; // the document's one "story" element
    OvTextStyle writer(ws);
    kdmarkup::WriteStoryMarkup(writer, source, document, story);
    const std::string markup = kdmarkup::SerialiseMarkup(story);
    // Done before the sample is opened and compared, so a missing or different sample doesn't keep
    // the markup from being handed over.
    terntest::KeepOutput("kd", "story-main.xml", markup);
    // Binary mode keeps the bytes as they are. Only line feeds are removed below, so a sample
    // saved with carriage returns at its line ends would no longer match.
    std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/kd/story-main.xml", std::ios::binary);
    ASSERT_TRUE(in) << "story-main.xml";
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a string.
    std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The sample has one instruction or text per line; the markup has no line feeds.
    sample.erase(std::remove(sample.begin(), sample.end(), '\n'), sample.end());
    EXPECT_EQ(markup, sample);

    UIDRef target = NewStory(L"");
    OvTextStyle reader(ws);
    // Reads from the DOM elements written above and not from the serialised text, so the sample
    // comparison and the read back check two separate steps.
    for (const std::wstring& refused : kdmarkup::ReadStoryMarkup(reader, target, story))
        EXPECT_TRUE(refused == L"CBOLD" || refused == L"CITALIC") << refused;
    Story* from = db->Get<Story>(source.uid);
    Story* to = db->Get<Story>(target.uid);
    ExpectSameStyles(from, to);
}
